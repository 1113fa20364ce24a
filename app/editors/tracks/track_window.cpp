// TTrackWindow: construction, the rows, clicks, and the changes of the track list reported by
// the main window. The commits of the edit field and the boxes are in track_commit.cpp.
#include "editors/tracks/track_window.h"

#include <cstdio>

#include "app.h"
#include "editors/notes/note_open.h"
#include "editors/tracks/instrument_list.h"
#include "frame/paths.h"
#include "frame/seq.h"
#include "ui/scroller.h"

using namespace tracks;

namespace {
// The words over the columns and the boxes.
const char* const kHeaderWords[COL_COUNT + BOX_COUNT] = {"#",    "Track Name", "Instrument", "prg",  "chan",
                                                         "bars", "trans",      "mute",       "solo", "loop"};
constexpr int kFrameAllowance = 5;  // the window stays this much narrower than the main window

// Formats v in decimal; 24 characters hold any 64-bit long with its sign and terminator.
std::string Number(long v)
{
    char text[24];
    std::snprintf(text, sizeof text, "%ld", v);
    return text;
}
}  // namespace

// The row count is taken from the song at construction; without a song the table starts with no
// rows.
TTrackWindow::TTrackWindow(TSeqWindow* parent, const std::string& title)
    : TWindow(parent, title), Parent(parent), nTracks(0)
{
    if (TSong* s = Song()) nTracks = s->GetTracksNum();
    Attr.Style = Style::Child | Style::Visible | Style::Caption | Style::SysMenu | Style::SizeBorder | Style::MinBox |
                 Style::MaxBox | Style::VScroll | Style::ClipSiblings;
    Attr.X = 0;
    Attr.Y = 78;
    const int mainWidth = parent ? parent->GetClientRect().w : 0;
    // The window is never narrower than the right edge of the loop box, so every box fits even
    // under a narrow main window.
    Attr.W = std::max(mainWidth - kFrameAllowance, BoxLeft(BOX_LOOP) + kBoxWidth);
    Attr.H = WindowHeight(nTracks);
    // Scroll positions count rows: ScrollTop multiplies YPos by kRowHeight.
    auto* scroller = new TScroller(this, 0, kRowHeight, 0, nTracks);
    scroller->AutoMode = false;
    scroller->TrackMode = false;
    SetScroller(scroller);

    for (int c = 0; c < COL_COUNT + BOX_COUNT; ++c) {
        const bool box = c >= COL_COUNT;
        // Each box header is kSmallWidth wide and starts a quarter of that width left of its box,
        // so the word sits over the box.
        const int x = box ? BoxLeft(c - COL_COUNT) - kSmallWidth / 4 : ColumnLeft(c);
        const int w = box ? kSmallWidth : ColumnWidth(c);
        Header[c] = new TStatic(this, -1, kHeaderWords[c], x, 1, w, kRowHeight - 1);
        // Only the name and instrument headers are not centred.
        Header[c]->SetCentered(c != COL_NAME && c != COL_INSTRUMENT);
    }
    // Only the first kMaxRows tracks get a row.
    for (int r = 0; r < nTracks && r < kMaxRows; ++r) {
        MakeRow(r);
        FillRow(r);
    }
}

TTrackWindow::~TTrackWindow()
{
    // The base class destroys the children after this object has stopped being a track
    // window: the edit box must not reach back into it then.
    if (TEditTrack* e = EditBox.Get()) e->Parent = nullptr;
}

std::string TTrackWindow::GetClassName() const { return "SEQ:TRACK"; }

void TTrackWindow::GetWindowClass(TWindowClass& wc) const
{
    TWindow::GetWindowClass(wc);
    wc.name = GetClassName();
    wc.style |= ClassStyle::HRedraw | ClassStyle::VRedraw;
    wc.cursor.clear();
    wc.icon = "TRACK_ICON";
}

const TMessageMap& TTrackWindow::MessageMap() const
{
    // The map is built once and chained to TWindow's map, so messages not listed here go to the
    // base handlers.
    static const TMessageMap map = TMessageMap(&TWindow::MessageMap())
                                       .Message(WM_LBUTTONDOWN, &TTrackWindow::WMLButtonDown)
                                       .Message(WM_KILLFOCUS, &TTrackWindow::WMKillFocus)
                                       .Message(PM_CHANGETRACK, &TTrackWindow::PMChangeTrack)
                                       .Message(PM_CHANGEBARS, &TTrackWindow::PMChangeBars);
    return map;
}

void TTrackWindow::SetupWindow()
{
    // The base setup runs first; only after it are the boxes' checks set from the song.
    TWindow::SetupWindow();
    FillBoxes();
}

bool TTrackWindow::CanClose()
{
    // Commits any open edit field and never refuses the close.
    Update();
    return true;
}

TSong* TTrackWindow::Song() { return Parent ? Parent->Song() : nullptr; }

// Gives the pixels scrolled off the top: YPos 3 gives 3 × kRowHeight, and with no scroller the
// result is 0.
int TTrackWindow::ScrollTop() const { return Scroller() ? static_cast<int>(Scroller()->YPos) * kRowHeight : 0; }

void TTrackWindow::MakeRow(int r)
{
    // The row goes at its table position minus the scroll offset, so a row added while scrolled
    // lines up with the others.
    const int y = RowTop(r) - ScrollTop();
    // Only the number cell gets its text here; FillRow fills the rest.
    for (int c = 0; c < COL_COUNT; ++c) Cell[c][r] = new TTrackCell(this, c, r, c == COL_NUMBER ? Number(r) : "");
    for (int c = 0; c < COL_COUNT; ++c) Cell[c][r]->MoveWindow(ColumnLeft(c), y, ColumnWidth(c), kRowHeight);
    const int ids[BOX_COUNT] = {kMuteIdBase, kSoloIdBase, kLoopIdBase};
    // Each box's id is its kind's base plus the row, which is how a box tells its kind and row.
    for (int k = 0; k < BOX_COUNT; ++k)
        CheckBox[k][r] = new TCheckBoxTrack(this, ids[k] + r, BoxLeft(k), BoxTop(r) - ScrollTop());
    // Before the window exists, the children are created along with it; afterwards each must be
    // created here.
    if (IsCreated()) {
        for (int c = 0; c < COL_COUNT; ++c) Cell[c][r]->Create();
        for (int k = 0; k < BOX_COUNT; ++k) CheckBox[k][r]->Create();
    }
}

void TTrackWindow::DestroyRow(int r)
{
    for (int c = 0; c < COL_COUNT; ++c) {
        // Nulling the slots lets FillRow, FillBoxes and ClickAt's callers see the row as gone.
        if (Cell[c][r]) Cell[c][r]->Destroy();
        Cell[c][r] = nullptr;
    }
    for (int k = 0; k < BOX_COUNT; ++k) {
        if (CheckBox[k][r]) CheckBox[k][r]->Destroy();
        CheckBox[k][r] = nullptr;
    }
}

void TTrackWindow::FillRow(int r)
{
    TSong* s = Song();
    const TTrack* t = s ? s->GetTrack(r) : nullptr;
    // Cell[0][r] tells whether the row exists; with no track or no row, nothing changes.
    if (!t || !Cell[0][r]) return;
    Cell[COL_NUMBER][r]->SetText(Number(r));
    Cell[COL_NAME][r]->SetText(t->GetName());
    Cell[COL_INSTRUMENT][r]->SetText(InstrumentText(*t));
    Cell[COL_PROGRAM][r]->SetText(Number(t->GetProgram()));
    Cell[COL_CHANNEL][r]->SetText(Number(t->GetChannel()));
    Cell[COL_BARS][r]->SetText(Number(static_cast<long>(t->GetBarsNum())));
    Cell[COL_TRANSPOSE][r]->SetText(Number(t->GetTranspose()));
}

namespace {
constexpr int kPercussionChannel = 10;
}  // namespace

std::string TTrackWindow::InstrumentText(const TTrack& t)
{
    // The order is the file's instrument name first, then percussion on channel 10, then the
    // program's name from the list.
    const std::string name = t.GetInstrument();
    if (!name.empty()) return name;
    // General MIDI plays channel 10 as percussion, whatever its program.
    if (t.GetChannel() == kPercussionChannel) return "Percussion";
    // The list is read once, on first need; an empty list is not read again because the flag is
    // already set.
    if (!programNamesRead_) {
        programNamesRead_ = true;
        programNames_ = ReadInstrumentList(FindInstrumentList(Parent->WorkingDir));
    }
    const int p = t.GetProgram();
    // A program outside the list shows an empty text, since name is empty here; program 5 with a
    // 128-name list shows entry 5 through InstrumentName.
    if (p < 0 || p >= static_cast<int>(programNames_.size())) return name;
    return InstrumentName(programNames_[static_cast<size_t>(p)]);
}

void TTrackWindow::FillBoxes()
{
    TSong* s = Song();
    if (!s) return;
    for (int r = 0; r < nTracks; ++r) {
        const TTrack* t = s->GetTrack(r);
        // Rows without a track or without boxes are skipped.
        if (!t || !CheckBox[0][r]) continue;
        // Only the value 1 counts as checked.
        CheckBox[BOX_MUTE][r]->SetCheck(t->GetMute() == 1 ? 1 : 0);
        // The song holds a single solo number, so at most one row is checked.
        CheckBox[BOX_SOLO][r]->SetCheck(r == s->GetSoloNum() ? 1 : 0);
        CheckBox[BOX_LOOP][r]->SetCheck(t->GetLoop() == 1 ? 1 : 0);
    }
}

TTrackCell* TTrackWindow::CellAt(int c, int r) const
{
    // Rows are bounded by nTracks, so any row past the table gives null.
    return c >= 0 && c < COL_COUNT && r >= 0 && r < nTracks ? Cell[c][r] : nullptr;
}

TCheckBoxTrack* TTrackWindow::BoxAt(int k, int r) const
{
    return k >= 0 && k < BOX_COUNT && r >= 0 && r < nTracks ? CheckBox[k][r] : nullptr;
}

TEditTrack* TTrackWindow::OpenEdit() const { return EditBox.Get(); }

void TTrackWindow::CloseEditBox()
{
    TEditTrack* e = EditBox.Get();
    if (!e) return;
    // The field is committed before it goes; EditBox is cleared before Destroy, so OpenEdit
    // returns null while the field is being destroyed.
    Update();
    EditBox = {};
    e->Destroy();
}

void TTrackWindow::WMLButtonDown(TMessage& m)
{
    ClickAt(m.X, m.Y);
    DefWndProc(m);
}

void TTrackWindow::ClickAt(int x, int y)
{
    // Any open field is committed and closed first, so clicking another cell commits the previous
    // one.
    CloseEditBox();
    TSong* s = Song();
    if (!s) return;
    // The client y is shifted by the scroll offset into table coordinates; rows count only up to
    // the smaller of the table's and the song's track counts.
    const int row = RowAt(y + ScrollTop(), std::min(nTracks, s->GetTracksNum()));
    const int column = ColumnAt(x);
    if (row < 0 || column < 0) return;
    // The number column opens that track's note window instead of an edit field.
    if (column == COL_NUMBER) {
        OpenNoteWindow(*Parent, row);
        return;
    }
    TTrackCell* cell = Cell[column][row];
    std::string text = cell->GetText();
    const int buffer = EditBufferSize(column);
    // The text is cut to the field's buffer less the terminator: with a buffer of 5, a 7-letter
    // name keeps its first 4 letters.
    if (static_cast<int>(text.size()) > buffer - 1) text.resize(static_cast<size_t>(buffer - 1));
    const TRect r = cell->GetWindowRect();
    // The edit field takes the cell's rectangle and so covers it.
    auto* e = new TEditTrack(this, column, row, text, r.x, r.y, r.w, r.h);
    EditBox = e;
    e->Create();
    e->SetFocus();
    e->SetSelection(0, 20);
}

void TTrackWindow::WMKillFocus(TMessage& m)
{
    // Losing the focus commits the open field.
    Update();
    DefWndProc(m);
}

void TTrackWindow::PMChangeBars(TMessage& m)
{
    TSong* s = Song();
    // WParam carries the track index; only that row's bars cell is refreshed.
    const int i = static_cast<int>(m.WParam);
    const TTrack* t = s ? s->GetTrack(i) : nullptr;
    if (t && i < nTracks && Cell[COL_BARS][i]) Cell[COL_BARS][i]->SetText(Number(static_cast<long>(t->GetBarsNum())));
}

void TTrackWindow::PMChangeTrack(TMessage& m)
{
    // The mixer is closed on any track change, before the song is even checked.
    if (Parent) Parent->CloseMixer();
    TSong* s = Song();
    // The low word of LParam is the track index.
    const int d = static_cast<int>(m.LParam & 0xFFFF);
    if (!s) return;
    if (m.WParam == CHANGETRACK_DELETED) {
        // Nothing happens on an empty table or for an index past its end.
        if (nTracks <= 0 || d >= nTracks) return;
        CloseEditBox();
        // The last row's controls are removed and the rows from d on are refilled; with 5 tracks
        // and track 2 deleted, row 4 is destroyed, rows 2 and 3 are refilled and the range becomes
        // 0 to 3.
        --nTracks;
        DestroyRow(nTracks);
        // Rows from d on show the tracks that moved down (read from the song, so that every
        // cell and box shows its own track).
        for (int r = d; r < nTracks; ++r) FillRow(r);
        FillBoxes();
        Scroller()->SetRange(0, std::max(nTracks - 1, 0));
    } else if (m.WParam == CHANGETRACK_INSERTED) {
        // The song must already hold the new track at d, and the table must have room for another
        // row.
        if (nTracks >= kMaxRows || d > nTracks || d >= s->GetTracksNum()) return;
        CloseEditBox();
        // The new row is added at the end, and the range is set to the old count (the new last
        // row) before nTracks grows; rows from d on are then refilled with the tracks shifted by
        // the insert.
        MakeRow(nTracks);
        Scroller()->SetRange(0, nTracks);
        ++nTracks;
        for (int r = d; r < nTracks; ++r) FillRow(r);
        FillBoxes();
    } else if (m.WParam == CHANGETRACK_CHANGED) {
        // Its properties were put back (Undo, Redo): the row shows them again.
        if (d < nTracks && d < s->GetTracksNum()) FillRow(d);
    }
}
