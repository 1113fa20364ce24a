// The controls of the track window: the text cells, the edit field over a cell, and the
// mute, solo and loop boxes. They hand everything to the track window. User-interface thread.
#include "editors/tracks/track_window.h"

using namespace tracks;

TTrackCell::TTrackCell(TTrackWindow* parent, int column, int row, const std::string& text)
    : TStatic(parent, -1, text, ColumnLeft(column), RowTop(row), ColumnWidth(column), kRowHeight,
              CellTextLimit(column)),
      Parent(parent)
{
    Attr.Style |= Style::Border;
    SetCentered(column != COL_NAME && column != COL_INSTRUMENT);
    // A bar count of five digits or more is wider than the column: a smaller font shows it whole.
    SetFitText(column == COL_BARS);
}

const TMessageMap& TTrackCell::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TStatic::MessageMap()).Message(WM_LBUTTONDOWN, &TTrackCell::WMLButtonDown);
    return map;
}

void TTrackCell::WMLButtonDown(TMessage& m)
{
    // The cell is part of the table: the click is the table's, at the same place.
    const TRect r = GetWindowRect();
    Parent->ClickAt(r.x + m.X, r.y + m.Y);
}

TEditTrack::TEditTrack(TTrackWindow* parent, int column, int row, const std::string& text, int x, int y, int w, int h)
    : TEdit(parent, kEditTrackId, text, x, y, w, h, EditBufferSize(column) - 1),
      Parent(parent),
      MyXNumber(column),
      MyYNumber(row),
      MyLength(static_cast<unsigned short>(EditBufferSize(column))),
      owner_(parent)
{
    SetCentered(true);
}

TEditTrack::~TEditTrack()
{
    // Parent is null when the table's own destruction deletes the field; a field deleted after
    // its Destroy may outlive the table (its window closed meanwhile), which owner_ tells.
    if (Parent && owner_.Get() && Parent->EditBox.Get() == this) Parent->EditBox = {};
}

void TEditTrack::GetWindowClass(TWindowClass& wc) const
{
    TEdit::GetWindowClass(wc);
    wc.style |= ClassStyle::DoubleClicks;
}

const TMessageMap& TEditTrack::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TEdit::MessageMap())
                                       .Message(WM_CHAR, &TEditTrack::WMChar)
                                       .Message(WM_KILLFOCUS, &TEditTrack::WMKillFocus)
                                       .Message(WM_LBUTTONDBLCLK, &TEditTrack::WMLButtonDblClk);
    return map;
}

void TEditTrack::WMChar(TMessage& m)
{
    if (m.WParam == VK_RETURN) {
        Parent->CloseEditBox();
        return;
    }
    DefWndProc(m);
}

void TEditTrack::WMKillFocus(TMessage& m)
{
    Parent->Update();
    DefWndProc(m);
}

void TEditTrack::WMLButtonDblClk(TMessage& m)
{
    if (MyXNumber == COL_INSTRUMENT || MyXNumber == COL_PROGRAM) {
        Parent->RunListDialog();
        return;
    }
    DefWndProc(m);
}

void TEditTrack::ClearChanged()
{
    changed_ = false;
    ClearModify();
}

TCheckBoxTrack::TCheckBoxTrack(TTrackWindow* parent, int id, int x, int y)
    : TCheckBox(parent, id, "", x, y, kBoxWidth, kBoxHeight), Parent(parent)
{
}

const TMessageMap& TCheckBoxTrack::MessageMap() const
{
    static const TMessageMap map =
        TMessageMap(&TCheckBox::MessageMap()).Message(WM_NOTIFY_CONTROL, &TCheckBoxTrack::BNClicked);
    return map;
}

void TCheckBoxTrack::BNClicked(TMessage& m)
{
    if (m.Code == BN_CLICKED) Parent->BoxClicked(*this);
}
