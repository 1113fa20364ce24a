// TNoteWindow: creation, layout, the buttons and modes, the messages from the main window and
// from its panes. Drawing is in note_window_draw.cpp. User-interface thread.
#include "editors/notes/note_window.h"

#include <algorithm>
#include <cstdio>

#include "app.h"
#include "editors/history/song_edit.h"
#include "editors/notes/lane_area.h"
#include "editors/notes/note_dialog.h"
#include "editors/notes/note_menu.h"
#include "editors/notes/note_rulers.h"
#include "editors/notes/note_view.h"
#include "frame/bitbutton.h"
#include "frame/engine_link.h"
#include "frame/seq.h"
#include "frame/window_registry.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/scroller.h"

using namespace notegrid;

namespace {
// Button pictures: up = 1200 + n, down = 3200 + n, n = 1 insert, 2 erase, 3 def, 4 edit, 5 add.
constexpr int kPictureUp = 1200;
// Picture ids are the base plus n, from 1 to kPictures. Both sets go into Pictures: the up
// pictures at 0 .. 4 and the down pictures at 5 .. 9.
constexpr int kPictureDown = 3200;
constexpr int kPictures = 5;
}  // namespace

// Placement follows the parent's client area: full width, the top 18 % left free, 80 % of the
// height. A 800 × 600 client gives Y 108 and H 480, and that size is also used when there is no
// parent. Panes and buttons are only constructed here; their pictures and final layout come in
// SetupWindow.
TNoteWindow::TNoteWindow(TSeqWindow* parent, const std::string& title, int track)
    : TWindow(parent, title), Parent(parent), nTrack(track), tpTrack(nullptr), hfontPlace("David", 8, 8)
{
    TSong* song = Song();
    // With no song, or no such track, tpTrack stays null, and every later use of it checks for
    // that.
    tpTrack = song ? song->GetTrack(nTrack) : nullptr;
    // A column is as wide as the song's longest bar; the bars come from its meter map.
    Ticks widest = song ? song->BarLength() : 0;
    // The column width is the longest bar anywhere in the meter map. If the song's bar length is
    // 768 and one map entry has 960, every column is sized for 960.
    if (song)
        for (const TMeterMap::Entry& e : song->MeterMap().Entries()) widest = std::max(widest, e.barLength);
    // RememberedZoom supplies the scale of the song's last note window. Without a song the
    // geometry is default-built.
    geo = song ? TRollGeometry(song->GetMeterUp(), static_cast<std::int32_t>(song->GetDivision()),
                               static_cast<std::int32_t>(widest), RememberedZoom(song).unitWidth,
                               RememberedZoom(song).rowHeight)
               : TRollGeometry();
    // The song's own map (not owned): it follows every change of the song's meters; the window
    // goes before its song does.
    if (song) geo.bars = std::shared_ptr<const TMeterMap>(std::shared_ptr<const TMeterMap>(), &song->MeterMap());
    // Inserted notes default to the song's division in ticks, or 192 without a song.
    DefLength = song ? static_cast<long>(song->GetDivision()) : 192;
    if (tpTrack) {
        // WMDestroy and Detach clear this link only while it still points at this window.
        tpTrack->SetNoteWindow(this);
        // A recording's track is being appended to by the input thread: its bars are not
        // walked from here.
        if (!(song && tpTrack == song->GetRecordTrack())) tpTrack->MoveNoteDisplay(1);
    }
    RegisterSeqWindow(this, Handle());
    const TRect c = parent ? parent->GetClientRect() : TRect{0, 0, 800, 600};
    Attr.Style = Style::Child | Style::Visible | Style::ClipChildren | Style::Overlapped;
    Attr.X = 0;
    Attr.Y = static_cast<int>(0.18 * c.h);
    Attr.W = c.w;
    Attr.H = static_cast<int>(0.8 * c.h);
    hcErase = TCursor::Load("CUR_ERASE");
    hcPen = TCursor::Load("CUR_PEN");
    hcHand = TCursor::Load("CUR_HAND");

    // Lanes is built after the panes it lays out beside.
    NoteViewWindow = new TNoteViewWindow(this);
    NotePitchWindow = new TNotePitchWindow(this);
    NoteNumWindow = new TNoteNumWindow(this);
    // The three mode buttons get 2 as their last argument, and Def and AddBar get 1. SetupWindow
    // gives second-state pictures only to buttons whose GetStatesNum is above one.
    InsertBut = new TBitButton(this, IDC_NOTE_INSERTBUT, "Insert", 0, 0, kButtonW, kButtonH, false, 2);
    EditBut = new TBitButton(this, IDC_NOTE_EDITBUT, "Edit", 0, 0, kButtonW, kButtonH, false, 2);
    EraseBut = new TBitButton(this, IDC_NOTE_ERASEBUT, "Erase", 0, 0, kButtonW, kButtonH, false, 2);
    DefBut = new TBitButton(this, IDC_NOTE_DEFBUT, "Def", 0, 0, kButtonW, kButtonH, false, 1);
    AddBarBut = new TBitButton(this, IDC_NOTE_ADDBARBUT, "AddBar", 0, 0, kAddBarW, kButtonH, false, 1);
    Lanes = std::make_unique<TNoteLanes>(*this);
}

// The destructor is defined here, where lane_area.h makes TNoteLanes complete, so the unique_ptr
// can destroy it.
TNoteWindow::~TNoteWindow() = default;

std::string TNoteWindow::GetClassName() const { return "SEQ:NOTE"; }

void TNoteWindow::GetWindowClass(TWindowClass& wc) const
{
    TWindow::GetWindowClass(wc);
    wc.name = GetClassName();
    // DoubleClicks lets the panes receive double clicks. HRedraw and VRedraw repaint the whole
    // window on a resize, and the status strip is drawn relative to the bottom edge.
    wc.style = ClassStyle::HRedraw | ClassStyle::VRedraw | ClassStyle::DoubleClicks;
    wc.icon = "NOTE_ICON";
    wc.cursor.clear();
    wc.whiteBackground = false;
}

const TMessageMap& TNoteWindow::MessageMap() const
{
    // The map is built once, on the first call, and falls back to TWindow's map for anything
    // unlisted. Ranged entries send a whole block of ids to one handler, which reads the id from
    // the message.
    static const TMessageMap map = TMessageMap(&TWindow::MessageMap())
                                       .Message(WM_SIZE, &TNoteWindow::WMSize)
                                       .Message(WM_DESTROY, &TNoteWindow::WMDestroy)
                                       .Message(PM_START, &TNoteWindow::PMStart)
                                       .Message(PM_STOP, &TNoteWindow::PMStop)
                                       .Message(PM_TIME, &TNoteWindow::PMTime)
                                       .Message(PM_NOTE, &TNoteWindow::PMNote)
                                       .Message(PM_RECORDNOTE, &TNoteWindow::PMRecordNote)
                                       .Message(PM_CHANGETRACK, &TNoteWindow::PMChangeTrack)
                                       .Message(PM_CHANGEBARS, &TNoteWindow::PMChangeBars)
                                       .Message(PM_UPDATE, &TNoteWindow::PMUpdate)
                                       .Command(IDC_NOTE_EDITBUT, &TNoteWindow::HandleEdit)
                                       .Command(IDC_NOTE_INSERTBUT, &TNoteWindow::HandleInsert)
                                       .Command(IDC_NOTE_ERASEBUT, &TNoteWindow::HandleErase)
                                       .Command(IDC_NOTE_DEFBUT, &TNoteWindow::HandleDef)
                                       .Command(IDC_NOTE_ADDBARBUT, &TNoteWindow::HandleAddBar)
                                       .Command(CM_NOTE_SELECTALL, &TNoteWindow::SelectAll)
                                       .Command(CM_NOTE_SELECTNONE, &TNoteWindow::SelectNone)
                                       .Command(CM_NOTE_CUT, &TNoteWindow::CmdCut)
                                       .Command(CM_NOTE_COPY, &TNoteWindow::CmdCopy)
                                       .Command(CM_NOTE_PASTE, &TNoteWindow::CmdPaste)
                                       .Command(CM_NOTE_DELETE, &TNoteWindow::CmdDelete)
                                       .Command(CM_NOTE_QUANTIZE, &TNoteWindow::CmdQuantize)
                                       .Command(CM_NOTE_TRANSPOSE, &TNoteWindow::CmdTranspose)
                                       .Commands(CM_NOTE_VELSET, CM_NOTE_VELRAMP, &TNoteWindow::CmdVelocity)
                                       .Command(CM_NOTE_HUMANIZE, &TNoteWindow::CmdHumanize)
                                       .Commands(CM_NOTE_ZOOMIN, CM_NOTE_ZOOMOUT_V, &TNoteWindow::CmdZoom)
                                       .Command(CM_NOTE_FIT, &TNoteWindow::CmdFit)
                                       .Command(CM_NOTE_HEAR, &TNoteWindow::CmdHear)
                                       .Command(CM_NOTE_EVENTS, &TNoteWindow::CmdEvents)
                                       .Message(PM_NOTEHEARDOFF, &TNoteWindow::PMNoteHeardOff)
                                       .Commands(CM_LANE_SHOW_FIRST, CM_LANE_LAST, &TNoteWindow::CmdLanes)
                                       .Command(CM_NOTE_STEPINPUT, &TNoteWindow::CmdStepInput)
                                       .Message(PM_STEPMIDI, &TNoteWindow::PMStepMidi)
                                       .Commands(CM_NOTE_SNAP_FIRST, CM_NOTE_SNAP_FIRST + 18, &TNoteWindow::CmdSnap);
    return map;
}

void TNoteWindow::SetupWindow()
{
    // The array order matches the picture numbers n: i = 3 gives EditBut pictures 1204 and 3204.
    TBitButton* buttons[kPictures] = {InsertBut, EraseBut, DefBut, EditBut, AddBarBut};
    for (int i = 0; i < kPictures; ++i) {
        Pictures[i] = TBitmap::Load(kPictureUp + i + 1);
        Pictures[kPictures + i] = TBitmap::Load(kPictureDown + i + 1);
        TBitButton* b = buttons[i];
        b->SetBM(1, 0, Pictures[i]);
        b->SetBM(1, 1, Pictures[kPictures + i]);
        // State 2 is the chosen mode. It shows the down picture both pressed and released, so the
        // chosen mode's button looks held in.
        if (b->GetStatesNum() > 1) {
            b->SetBM(2, 0, Pictures[kPictures + i]);
            b->SetBM(2, 1, Pictures[kPictures + i]);
        }
    }
    // The background tile is made before the first paint can need it.
    PrepareBG();
    // The placement is of the whole frame, caption and borders included: the client is what
    // is left inside, so that the window fits below the tape panel.
    const TRect frame = GetWindowRect();
    // Attr holds the whole frame, so the border sizes come off it. A frame 808 wide when Attr.W is
    // 800 gives dw 8 and a width of 792. Each size is kept at one or more.
    const int dw = std::max(0, frame.w - Attr.W), dh = std::max(0, frame.h - Attr.H);
    if (dw || dh) MoveWindow(Attr.X, Attr.Y, std::max(1, Attr.W - dw), std::max(1, Attr.H - dh));
    TWindow::SetupWindow();
    // Insert is shown as chosen to match MODE's initial kModeInsert.
    InsertBut->SetState(2);
    Retitle();
    const TRect c = GetClientRect();
    // Layout uses the real client size, now that the frame has been shrunk.
    ArrangeWindow(c.w, c.h);
}

TSong* TNoteWindow::Song() const { return Parent ? Parent->Song() : nullptr; }

bool TNoteWindow::SongBusy() const
{
    const TSong* s = Song();
    if (!s) return false;
    TSongEngine& e = SongEngine();
    // Without a song nothing is busy. Otherwise the engine is asked about this song only.
    return e.IsPlaying(*s) || e.IsRecording(*s);
}

long TNoteWindow::TrackBars() const
{
    if (!tpTrack) return 0;
    // For a recording the scroller's range counts the columns delivered so far: XRange 7 means 8
    // bars.
    if (RecordTrack && NoteViewWindow && NoteViewWindow->Scroller()) return NoteViewWindow->Scroller()->XRange + 1;
    return static_cast<long>(tpTrack->GetBarsNum());
}

bool TNoteWindow::CanClose()
{
    const TSong* s = Song();
    // While its song records, a recording's window is minimised through a posted message and
    // refuses to close.
    if (RecordTrack && s && SongEngine().IsRecording(*s)) {
        PostMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return false;
    }
    return NoteViewWindow ? NoteViewWindow->CanClose() : true;
}

void TNoteWindow::Retitle()
{
    // A track name too long for the 96-byte buffer is cut short by snprintf.
    char title[96];
    std::snprintf(title, sizeof title, "Track #%d - %s", nTrack, tpTrack ? tpTrack->GetName() : "");
    SetCaption(title);
}

void TNoteWindow::WMSize(TMessage& m)
{
    DefWndProc(m);
    // The default handling runs first; the message's X and Y are passed on as the new client width
    // and height.
    ArrangeWindow(m.X, m.Y);
}

void TNoteWindow::WMDestroy(TMessage& m)
{
    // The track forgets this window, unless another one took its place meanwhile.
    if (tpTrack && tpTrack->GetNoteWindow() == this) tpTrack->SetNoteWindow(nullptr);
    stepIn_.reset();  // step input's input closes with the window
    CloseAudition();
    DefWndProc(m);
}

void TNoteWindow::Detach()
{
    if (NoteViewWindow) NoteViewWindow->PlayFinish();
    CloseAudition();
    stepIn_.reset();
    Play = false;
    if (tpTrack && tpTrack->GetNoteWindow() == this) tpTrack->SetNoteWindow(nullptr);
    // Clearing tpTrack makes TrackBars return 0, and makes HandleAddBar and CenterFirstNote do
    // nothing until Destroy completes.
    tpTrack = nullptr;
    Destroy();
}

void TNoteWindow::ArrangeWindow(int cx, int cy)
{
    // Nothing can be placed before the panes exist.
    if (!NoteViewWindow) return;
    // One layout is computed from the client size and the column width, and every child is moved
    // to its rectangle.
    TNoteLayout l = ArrangeNoteWindow(cx, cy, geo.barWidth);
    if (Lanes) Lanes->Arrange(l, cx);
    NotePitchWindow->MoveWindow(l.pitch.x, l.pitch.y, l.pitch.w, l.pitch.h);
    NoteNumWindow->MoveWindow(l.num.x, l.num.y, l.num.w, l.num.h);
    NoteViewWindow->MoveWindow(l.view.x, l.view.y, l.view.w, l.view.h);
    InsertBut->MoveWindow(l.insert.x, l.insert.y, l.insert.w, l.insert.h);
    EditBut->MoveWindow(l.edit.x, l.edit.y, l.edit.w, l.edit.h);
    EraseBut->MoveWindow(l.erase.x, l.erase.y, l.erase.w, l.erase.h);
    DefBut->MoveWindow(l.def.x, l.def.y, l.def.w, l.def.h);
    AddBarBut->MoveWindow(l.addBar.x, l.addBar.y, l.addBar.w, l.addBar.h);
    TScroller* vs = NoteViewWindow->Scroller();
    TScroller* ns = NoteNumWindow->Scroller();
    vs->SetPageSize();
    // The view and the bar ruler get the same horizontal page, so their columns line up.
    vs->SetPage(l.xPage, vs->YPage);
    ns->SetPage(l.xPage, ns->YPage);
    NotePitchWindow->Scroller()->SetPageSize();
    // Rows are fitted only after the scroller pages are set.
    NoteViewWindow->FitRows();
    // The bottom strip holding the buttons and status text is erased and redrawn at the new size.
    InvalidateRect({0, cy - kButtonH, cx, kButtonH}, true);
}

void TNoteWindow::CenterFirstNote()
{
    // The flag drops first, so centring is tried only once, even when no note is found.
    CENTER = false;
    if (RecordTrack || !tpTrack) return;
    TScroller* vs = NoteViewWindow->Scroller();
    // The first note from the first visible bar on, in event order.
    const TNote* first = nullptr;
    // The search starts at the first visible column, and the outer loop stops as soon as a note is
    // found.
    for (TBar* b = BarAtColumn(vs->XPos, vs->XPos); b && !first; b = b->Next())
        for (TEvent* e = b->GetFirst(); e; e = e->Next())
            if (e->GetType() == EventType::Note) {
                first = static_cast<const TNote*>(e);
                break;
            }
    if (!first) return;
    const long row = RowOfPitch(first->GetPitch());
    const long half = vs->YPage / 2;
    // Row 60 with YPage 20 scrolls to row 50, putting the note mid-page. Rows above half a page
    // scroll to 0.
    vs->ScrollTo(vs->XPos, row >= half ? row - half : 0);
}

TBar* TNoteWindow::BarAtColumn(long column, long firstVisible) const
{
    // Columns outside 0 .. TrackBars() - 1 give null.
    if (!tpTrack || column < 0 || column >= TrackBars()) return nullptr;
    // The display bar is set to firstVisible + 1, as the constructor passes 1 for column 0. The
    // wanted bar is then reached relative to it: column 5 with firstVisible 3 moves 2 bars on.
    tpTrack->MoveNoteDisplay(firstVisible + 1);
    if (TBar* d = tpTrack->GetNoteDisplay()) return d->Move(column - firstVisible);
    // Without a display bar, the walk goes column bars on from the first bar.
    return tpTrack->GetFirst() ? tpTrack->GetFirst()->Next(column) : nullptr;
}

void TNoteWindow::NoteChanged(long bar) const
{
    if (Parent) Parent->PostMessage(PM_CHANGENOTE, static_cast<WPARAM>(nTrack), bar);
    if (Lanes) Lanes->Repaint();
}

void TNoteWindow::EnsurePlay()
{
    // PlaySetup runs once per play; PMStop and Detach clear Play for the next one.
    if (Play) return;
    NoteViewWindow->PlaySetup();
    Play = true;
}

void TNoteWindow::PMStart(TMessage& m)
{
    // The audition output closes before play starts.
    CloseAudition();
    EnsurePlay();
    if (!RecordTrack && TrackBars() > 0) NoteViewWindow->PostMessage(PM_TIME, m.WParam, m.LParam);
}

// The panes of one window are told synchronously.
void TNoteWindow::PMTime(TMessage& m)
{
    EnsurePlay();
    if (TrackBars() > 0) NoteViewWindow->SendMessage(PM_TIME, m.WParam, m.LParam);
}

void TNoteWindow::PMNote(TMessage& m)
{
    EnsurePlay();
    NoteViewWindow->SendMessage(PM_NOTE, m.WParam, m.LParam);
}

void TNoteWindow::PMStop(TMessage& m)
{
    if (!RecordTrack && Play) {
        // A last PM_TIME goes out before PM_STOP so the view shows the position where play ended.
        if (TrackBars() > 0) NoteViewWindow->SendMessage(PM_TIME, m.WParam, m.LParam);
        NoteViewWindow->SendMessage(PM_STOP, m.WParam, m.LParam);
    }
    // PlayFinish runs even when no play was set up, and the refusal text is dropped as the song
    // stops.
    NoteViewWindow->PlayFinish();
    Play = false;
    SetRefusal("");
}

// The post lets the recorded note be drawn after the sender has returned.
void TNoteWindow::PMRecordNote(TMessage& m) { NoteViewWindow->PostMessage(PM_RECORDNOTE, m.WParam, m.LParam); }

void TNoteWindow::PMChangeTrack(TMessage& m)
{
    // Only the low 16 bits of lParam count: 0x00030005 gives track 5.
    nTrack = static_cast<int>(m.LParam & 0xFFFF);
    Retitle();
}

void TNoteWindow::PMChangeBars(TMessage& m)
{
    // Bars were cut, pasted or cleared, or an Undo gave the track back as it was: the notes
    // picked may be gone.
    Selection.Clear();
    SetStatusText("");
    const long bars = TrackBars();
    TScroller* vs = NoteViewWindow->Scroller();
    // The ranges only grow here. With 12 bars and XRange 9, both scrollers get range 11.
    if (bars > vs->XRange + 1) {
        vs->SetRange(bars - 1, vs->YRange);
        NoteNumWindow->Scroller()->SetRange(bars - 1, 0);
    }
    NoteViewWindow->PostMessage(PM_CHANGEBARS, m.WParam, m.LParam);
    NoteNumWindow->PostMessage(PM_CHANGEBARS, m.WParam, m.LParam);
    if (Lanes) {
        // Lanes settle any pending edit before their columns change.
        Lanes->SettleEdit();
        Lanes->SetColumns(vs->XRange);
        Lanes->Repaint();
    }
}

void TNoteWindow::PMUpdate(TMessage& m)
{
    // Update() reads false while the panes are scrolled to match one another here. Panes that
    // check it can tell these scrolls come from this handler.
    bUpdate = false;
    TScroller* vs = NoteViewWindow->Scroller();
    TScroller* ns = NoteNumWindow->Scroller();
    TScroller* ps = NotePitchWindow->Scroller();
    switch (m.WParam) {
    // When the view scrolls, the bar ruler follows its column, the pitch ruler its row, and the
    // lanes its first column.
    case TNoteViewWindow::kId:
        ns->ScrollTo(vs->XPos, ns->YPos);
        ps->ScrollTo(ps->XPos, vs->YPos);
        if (Lanes) Lanes->Follow(vs->XPos);
        break;
    case TNotePitchWindow::kId: vs->ScrollTo(vs->XPos, ps->YPos); break;
    case TNoteNumWindow::kId: vs->ScrollTo(ns->XPos, vs->YPos); break;
    default: break;
    }
    bUpdate = true;
}

void TNoteWindow::SetMode(int mode)
{
    MODE = mode;
    InsertBut->SetState(mode == kModeInsert ? 2 : 1);
    EditBut->SetState(mode == kModeEdit ? 2 : 1);
    EraseBut->SetState(mode == kModeErase ? 2 : 1);
    const TRect c = GetClientRect();
    // Only the mode text of the status strip is redrawn.
    InvalidateRect({94, c.h - 14, 75, 8}, false);
}

void TNoteWindow::HandleEdit() { SetMode(kModeEdit); }
void TNoteWindow::HandleInsert() { SetMode(kModeInsert); }
void TNoteWindow::HandleErase() { SetMode(kModeErase); }

void TNoteWindow::HandleDef()
{
    // At most one Def dialog is open; a second press brings it to the top. It opens with the
    // current default length and velocity.
    if (TNoteDialog* d = DefDialog.Get()) {
        d->BringToTop();
        return;
    }
    auto* d = new TNoteDialog(this, "NOTE2_DIALOG", 1, 0, 0, DefLength, 0, DefVel);
    DefDialog = d;
    d->Create();
    d->BringToTop();
}

void TNoteWindow::HandleAddBar()
{
    TSong* s = Song();
    // Refused with no song or track, for a recording's window, or whenever MayEditSong declines.
    if (!s || !tpTrack || RecordTrack || !Parent || !MayEditSong(*Parent)) return;
    // The edit object is made and given the track before InsertBetween changes it.
    TSongEdit edit(*Parent);
    edit.Track(nTrack);
    // One bar is added after the last one.
    tpTrack->InsertBetween(tpTrack->GetLast(), nullptr, 1);
    s->SetLength();
    const long bars = static_cast<long>(tpTrack->GetBarsNum());
    TScroller* vs = NoteViewWindow->Scroller();
    // Ranges are last-column indexes: 9 bars give range 8.
    vs->SetRange(bars - 1, vs->YRange);
    NoteNumWindow->Scroller()->SetRange(bars - 1, 0);
    if (Lanes) Lanes->SetColumns(bars - 1);
    // Scrolling one column brings the new bar toward view.
    vs->ScrollBy(1, 0);
    // The new column is drawn with the tile now that the track reaches it.
    NoteViewWindow->InvalidateRect({static_cast<int>((bars - 1 - vs->XPos) * vs->XUnit), 0,
                                    static_cast<int>(vs->XUnit), NoteViewWindow->GetClientRect().h});
    NoteNumWindow->Invalidate();
    // The main window is told the track's new last column.
    if (Parent) Parent->PostMessage(PM_CHANGEBARS, static_cast<WPARAM>(nTrack), bars - 1);
}

const char* NoteModeText(int mode)
{
    // Each name is six characters, so one mode's text fully covers another's. Any value other than
    // Edit or Insert shows ERASE.
    switch (mode) {
    case TNoteWindow::kModeEdit: return "EDIT  ";
    case TNoteWindow::kModeInsert: return "INSERT";
    default: return "ERASE ";
    }
}
