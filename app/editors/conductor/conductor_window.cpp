/*
 * The conductor window shows conductor::Rows of the song's maps in a list box, and rows_ holds the
 * same rows index for index, so Selected turns the list's selection into a row. Each command reads
 * the song with MapsOf, builds a changed copy with the conductor functions and hands it to Apply.
 * Apply writes the differences into the song as one edit, tells the song dialog and every track,
 * then rebuilds the list with ShowRows. The list control sends Insert, Delete and Enter to the
 * same commands as the buttons.
 */
#include "editors/conductor/conductor_window.h"

#include <cstdlib>

#include "editors/history/song_edit.h"
#include "editors/notes/note_command_dialog.h"
#include "frame/seq.h"
#include "frame/seq_messages.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/provider.h"

using namespace conductor;

namespace {
// The layout in pixels: the list above a row of four buttons.
constexpr int kMargin = 6;
constexpr int kListW = 300;
constexpr int kListH = 220;
// The four buttons take 4 × 69 + 3 × 8 = 300 pixels, which is kListW, so the row of buttons is
// exactly as wide as the list. The window is 300 + 2 × 6 = 312 wide and 220 + 26 + 3 × 6 = 264
// high.
constexpr int kButtonW = 69;
constexpr int kButtonH = 26;
constexpr int kButtonGap = 8;
// The most characters a typed row may have.
constexpr int kTypedLimit = 40;
const char kCaption[] = "Conductor";
const char kPrompt[] = "Position and tempo (as 5:1:0 120), or bar and meter (as 9 3/4):";
}  // namespace

TConductorList::TConductorList(TConductorWindow* parent, int x, int y, int w, int h)
    : TListBoxControl(parent, IDC_CONDUCTOR_LIST, x, y, w, h), Parent(parent)
{
}

const TMessageMap& TConductorList::MessageMap() const
{
    static const TMessageMap map =
        TMessageMap(&TListBoxControl::MessageMap()).Message(WM_KEYDOWN, &TConductorList::WMKeyDown);
    return map;
}

// Keys other than these three go to DefWndProc, so the arrows and paging keys still move the
// list's selection.
void TConductorList::WMKeyDown(TMessage& m)
{
    switch (m.WParam) {
    case VK_INSERT: Parent->CmdAdd(); return;
    case VK_DELETE: Parent->CmdDelete(); return;
    case VK_RETURN: Parent->CmdChange(); return;
    default: DefWndProc(m);
    }
}

TConductorWindow::TConductorWindow(TSeqWindow* parent, const std::string& title)
    : TWindow(parent, title), Parent(parent)
{
    Attr.Style = Style::Child | Style::Visible | Style::Caption | Style::SysMenu | Style::MinBox | Style::ClipSiblings;
    Attr.X = 330;
    Attr.Y = 40;
    Attr.W = kListW + 2 * kMargin;
    Attr.H = kListH + kButtonH + 3 * kMargin;
    List = new TConductorList(this, kMargin, kMargin, kListW, kListH);
    const int y = kListH + 2 * kMargin;
    int x = kMargin;
    // The lambda takes x by reference, and each call moves it on by a button and a gap, so the
    // buttons stand at x = 6, 83, 160 and 237.
    auto button = [&](int id, const char* text) {
        auto* b = new TButton(this, id, text, x, y, kButtonW, kButtonH);
        x += kButtonW + kButtonGap;
        return b;
    };
    AddButton = button(IDC_CONDUCTOR_ADD, "&Add...");
    ChangeButton = button(IDC_CONDUCTOR_CHANGE, "C&hange...");
    DeleteButton = button(IDC_CONDUCTOR_DELETE, "&Delete");
    RampButton = button(IDC_CONDUCTOR_RAMP, "&Ramp...");
}

std::string TConductorWindow::GetClassName() const { return "SEQ:CONDUCTOR"; }

void TConductorWindow::GetWindowClass(TWindowClass& wc) const
{
    TWindow::GetWindowClass(wc);
    wc.name = GetClassName();
    wc.cursor.clear();
    wc.icon = "SONG_ICON";
}

const TMessageMap& TConductorWindow::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TWindow::MessageMap())
                                       .Command(IDC_CONDUCTOR_ADD, &TConductorWindow::CmdAdd)
                                       .Command(IDC_CONDUCTOR_CHANGE, &TConductorWindow::CmdChange)
                                       .Command(IDC_CONDUCTOR_DELETE, &TConductorWindow::CmdDelete)
                                       .Command(IDC_CONDUCTOR_RAMP, &TConductorWindow::CmdRamp)
                                       .Notify(IDC_CONDUCTOR_LIST, &TConductorWindow::ListNotify)
                                       .Message(PM_CHANGESONG, &TConductorWindow::PMChangeSong);
    return map;
}

// The first row is the meter at tick 0, which Rows always puts first. The list gets the focus so
// that Insert, Delete and Enter work at once.
void TConductorWindow::SetupWindow()
{
    TWindow::SetupWindow();
    ShowRows();
    List->SetSelIndex(0);
    List->SetFocus();
}

TSong* TConductorWindow::Song() { return Parent ? Parent->Song() : nullptr; }

// The selected row is remembered by its tick and kind before rows_ is rebuilt, and the same row is
// selected again afterwards. When that row is gone, the old index is kept, cut down to the last
// row. For example, deleting the fourth of five rows selects the new fourth row, which was the
// fifth. Rows always returns the two tick-0 rows, so the list is never empty.
void TConductorWindow::ShowRows()
{
    TSong* s = Song();
    if (!s || !List) return;
    const int at = List->GetSelIndex();
    const bool hadRow = at >= 0 && at < static_cast<int>(rows_.size());
    const TRow kept = hadRow ? rows_[at] : TRow{};
    const TMaps maps = MapsOf(*s);
    const TMeterMap map = maps.MeterMap();
    rows_ = conductor::Rows(maps);
    List->ClearList();
    int select = -1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        List->AddString(RowText(map, rows_[i]).c_str());
        if (hadRow && rows_[i].tick == kept.tick && rows_[i].kind == kept.kind) select = static_cast<int>(i);
    }
    if (select < 0 && at >= 0) select = std::min(at, static_cast<int>(rows_.size()) - 1);
    if (select >= 0) List->SetSelIndex(select);
}

void TConductorWindow::PMChangeSong() { ShowRows(); }

// The pointer points into rows_, and it stops being valid when ShowRows rebuilds rows_.
const TRow* TConductorWindow::Selected() const
{
    const int at = List ? List->GetSelIndex() : -1;
    return at >= 0 && at < static_cast<int>(rows_.size()) ? &rows_[at] : nullptr;
}

void TConductorWindow::Refuse(const std::string& text)
{
    ShowMessageBox(this, text, kCaption, MB_OK | MB_ICONEXCLAMATION);
}

// Apply returns false without touching the song when there is no song, when the maps equal the
// song's own, or when MayEditSong says no. When a meter differs, every track is named in the step,
// because re-barring can change every track. The edit object's lifetime ends at the closing brace,
// before the other windows are posted to.
bool TConductorWindow::Apply(const TMaps& maps)
{
    TSong* s = Song();
    if (!s || !Parent) return false;
    const TMaps before = MapsOf(*s);
    if (maps == before) return false;
    if (!MayEditSong(*Parent)) return false;
    const bool meters = maps.firstMeter != before.firstMeter || maps.meters != before.meters;
    {
        // A meter change re-bars every track: the step names them all, so Undo is exact.
        TSongEdit edit(*Parent);
        edit.Settings();
        if (meters)
            for (int i = 0; i < s->GetTracksNum(); ++i) edit.Track(i);
        if (maps.firstMeter != before.firstMeter) RebarSong(*s, maps.firstMeter);
        if (maps.meters != before.meters) s->SetMeterChanges(maps.meters);
        if (maps.firstMicros != before.firstMicros) s->SetTempoMicros(maps.firstMicros);
        if (maps.tempi != before.tempi) s->SetTempoChanges(maps.tempi);
        // SetLength and SetFileModify run after all four parts of the maps have been set.
        s->SetLength();
        s->SetFileModify();
    }
    // The song dialog shows the tempo and meter at 1:1:0; the track, bar and note windows
    // (their bars, positions and ruler marks) hear it through the main window.
    if (TWindow* w = Parent->SongDialog.Get()) w->PostMessage(PM_CHANGESONG, 0, 0);
    // Each track gets its own PM_CHANGEBARS, with the track index in WPARAM.
    for (int i = 0; i < s->GetTracksNum(); ++i) Parent->PostMessage(PM_CHANGEBARS, static_cast<WPARAM>(i), 0);
    ShowRows();
    return true;
}

// The dialog starts with the selected row's typed text, so the user can copy a row and edit it.
// After a successful Apply, ShowRows has rebuilt rows_. The new row's tick is worked out on the
// changed maps in the same way as TickOf, so the row can be found and selected.
void TConductorWindow::CmdAdd()
{
    TSong* s = Song();
    if (!s || !MayEditSong(*Parent)) return;
    const TMaps maps = MapsOf(*s);
    const TRow* row = Selected();
    std::string text = row ? TypedText(maps.MeterMap(), *row) : std::string();
    if (!InputDialog(this, "Add to the conductor", kPrompt, text, kTypedLimit + 1)) return;
    TTyped typed;
    std::string error;
    TMaps changed = maps;
    if (!ParseTyped(text, typed, error) || !AddRow(changed, typed, error)) return Refuse(error);
    if (Apply(changed)) {
        // The new row is selected.
        const Ticks tick = typed.kind == TKind::Meter ? changed.MeterMap().BarStart(typed.position.bar - 1)
                                                      : TickAt(changed.MeterMap(), typed.position);
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i].tick == tick && rows_[i].kind == typed.kind) List->SetSelIndex(static_cast<int>(i));
    }
}

// The row is copied before the dialog opens, because Apply's ShowRows replaces rows_ and the
// selected pointer would then dangle.
void TConductorWindow::CmdChange()
{
    TSong* s = Song();
    const TRow* selected = Selected();
    if (!s || !selected) return;
    if (!MayEditSong(*Parent)) return;
    const TRow row = *selected;
    const TMaps maps = MapsOf(*s);
    std::string text = TypedText(maps.MeterMap(), row);
    if (!InputDialog(this, "Change in the conductor", kPrompt, text, kTypedLimit + 1)) return;
    TTyped typed;
    std::string error;
    TMaps changed = maps;
    if (!ParseTyped(text, typed, error) || !ChangeRow(changed, row, typed, error)) return Refuse(error);
    Apply(changed);
}

// Delete asks no question before it runs. Permission to edit is checked inside Apply, after
// DeleteRow has already refused the tick-0 rows.
void TConductorWindow::CmdDelete()
{
    TSong* s = Song();
    const TRow* selected = Selected();
    if (!s || !selected) return;
    TMaps changed = MapsOf(*s);
    std::string error;
    if (!DeleteRow(changed, *selected, error)) return Refuse(error);
    Apply(changed);
}

// The dialog starts with the bar of the selected row through three bars later, for example 9 and
// 12. Both tempos start at the tempo in force at the start of that bar.
void TConductorWindow::CmdRamp()
{
    TSong* s = Song();
    if (!s || !MayEditSong(*Parent)) return;
    const TMaps maps = MapsOf(*s);
    const TMeterMap map = maps.MeterMap();
    const TRow* row = Selected();
    const int bar = row ? PositionAt(map, row->tick).bar : 1;
    const TTempoView view{TempoTickTime(maps.firstMicros, maps.division), maps.tempi, maps.division};
    const std::size_t n = TempoChangesUpTo(view, map.BarStart(bar - 1));
    const std::string bpm = BpmText(n == 0 ? maps.firstMicros : maps.tempi[n - 1].nMicros);
    TNoteValuesDialog d(this, "RAMP_DIALOG",
                        {{201, std::to_string(bar)}, {202, std::to_string(bar + 3)}, {203, bpm}, {204, bpm}});
    if (d.Execute() != IDOK) return;
    long from = 0, to = 0;
    double first = 0, last = 0;
    // A tempo is checked by running ParseTyped on "1 " plus the text, so the ramp accepts the same
    // form and the same kMinBpm .. kMaxBpm range as a typed row. The value is then read again with
    // strtod.
    auto number = [](const std::string& t, double& v) {
        TTyped typed;
        std::string error;
        if (!ParseTyped("1 " + t, typed, error) || typed.kind != TKind::Tempo) return false;
        v = std::strtod(t.c_str(), nullptr);
        return true;
    };
    // Each bar is bounded to 1 .. 100000 here; ApplyRamp then refuses a last bar that comes before
    // the first.
    if (!ReadWhole(d.Text(201), 1, 100000, from) || !ReadWhole(d.Text(202), 1, 100000, to))
        return Refuse("Type the ramp's first and last bar as bar numbers, as 9 and 12.");
    if (!number(d.Text(203), first) || !number(d.Text(204), last))
        return Refuse("Type the ramp's first and last tempo in beats a minute, between 4 and 1000 (as 120 or 96.5).");
    TMaps changed = maps;
    std::string error;
    if (!ApplyRamp(changed, static_cast<int>(from), static_cast<int>(to), first, last, error)) return Refuse(error);
    Apply(changed);
}

// A double click does the same as Change... and Enter.
void TConductorWindow::ListNotify(TMessage& m)
{
    if (m.Code == LBN_DBLCLK) CmdChange();
}
