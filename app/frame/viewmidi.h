#pragma once
// The listing windows: a captioned child of the main window holding one list box (id 707) that
// fills its client area. Closing only hides the window, so its lines survive. TViewMidiWindow
// shows what the file reader read; TPrintAllWindow is the song listing window.
// User-interface thread.
#include "midifile/listing_records.h"
#include "ui/listbox.h"
#include "ui/virtual_list.h"
#include "ui/window.h"

class TListingWindow : public TWindow {
public:
    TListingWindow(TWindow* parent, const std::string& title);
    const TMessageMap& MessageMap() const override;
    void WMSize(TMessage& m);

protected:
    /// The list that fills the client area (made by the derived window).
    TControl* List = nullptr;
};

/// The file reader's listing: its lines are kept compactly (a record per frequent line,
/// formatted when shown), so a file of millions of events lists without a string per line.
/// The reader fills Lines directly; ListBox shows them once it is told (LinesChanged).
class TViewMidiWindow : public TListingWindow {
public:
    TViewMidiWindow(TWindow* parent, const std::string& title);

    TListingRecords Lines;          ///< the listing; outlives ListBox's view
    TVirtualListControl* ListBox;   ///< owned as a child control
};

class TPrintAllWindow : public TListingWindow {
public:
    TPrintAllWindow(TWindow* parent, const std::string& title);

    TListBoxControl* ListBox;  ///< owned as a child control
};
