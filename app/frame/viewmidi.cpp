/*
 * Sets up the listing windows as children that hide on close, placed at 50,50 and 300 pixels
 * square. Each derived constructor puts its list control into List, so the shared WM_SIZE handler
 * keeps that control filling the client area.
 */
#include "frame/viewmidi.h"

#include "newres.h"

namespace {
// The list's first size; WM_SIZE makes it fill the client area.
constexpr int kFirstSize = 300;
}  // namespace

TListingWindow::TListingWindow(TWindow* parent, const std::string& title) : TWindow(parent, title)
{
    Attr.Style = Style::Child | Style::Visible | Style::ClipSiblings | Style::Overlapped;
    Attr.X = 50;
    Attr.Y = 50;
    Attr.W = kFirstSize;
    Attr.H = kFirstSize;
    SetHideOnClose(true);
}

const TMessageMap& TListingWindow::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TWindow::MessageMap()).Message(WM_SIZE, &TListingWindow::WMSize);
    return map;
}

void TListingWindow::WMSize(TMessage& m)
{
    // Default handling runs first; List stays null until a derived constructor sets it.
    DefWndProc(m);
    if (List) List->MoveWindow(0, 0, m.X, m.Y);
}

TViewMidiWindow::TViewMidiWindow(TWindow* parent, const std::string& title) : TListingWindow(parent, title)
{
    ListBox = new TVirtualListControl(this, IDC_LISTBOX, Lines, 0, 0, kFirstSize, kFirstSize);
    List = ListBox;
}

TPrintAllWindow::TPrintAllWindow(TWindow* parent, const std::string& title) : TListingWindow(parent, title)
{
    ListBox = new TListBoxControl(this, IDC_LISTBOX, 0, 0, kFirstSize, kFirstSize);
    List = ListBox;
}
