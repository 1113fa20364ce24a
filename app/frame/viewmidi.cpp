#include "frame/viewmidi.h"

#include "newres.h"

TListingWindow::TListingWindow(TWindow* parent, const std::string& title) : TWindow(parent, title)
{
    Attr.Style = Style::Child | Style::Visible | Style::ClipSiblings | Style::Overlapped;
    Attr.X = 50;
    Attr.Y = 50;
    Attr.W = 300;
    Attr.H = 300;
    ListBox = new TListBoxControl(this, IDC_LISTBOX, 0, 0, 300, 300);
    SetHideOnClose(true);
}

const TMessageMap& TListingWindow::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TWindow::MessageMap()).Message(WM_SIZE, &TListingWindow::WMSize);
    return map;
}

void TListingWindow::WMSize(TMessage& m)
{
    DefWndProc(m);
    ListBox->MoveWindow(0, 0, m.X, m.Y);
}
