#pragma once
// The listing windows: a captioned child of the main window holding one list box (id 707) that
// fills its client area. Closing only hides the window, so its lines survive. TViewMidiWindow
// shows what the file reader read; TPrintAllWindow is the song listing window.
// User-interface thread.
#include "ui/listbox.h"
#include "ui/window.h"

class TListingWindow : public TWindow {
public:
    TListingWindow(TWindow* parent, const std::string& title);
    const TMessageMap& MessageMap() const override;
    void WMSize(TMessage& m);

    TListBoxControl* ListBox;  ///< owned as a child control
};

class TViewMidiWindow : public TListingWindow {
public:
    TViewMidiWindow(TWindow* parent, const std::string& title) : TListingWindow(parent, title) {}
};

class TPrintAllWindow : public TListingWindow {
public:
    TPrintAllWindow(TWindow* parent, const std::string& title) : TListingWindow(parent, title) {}
};
