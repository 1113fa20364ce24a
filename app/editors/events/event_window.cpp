/*
 * Shows one track of a main window's song as an event list: a row of kind check boxes above a
 * TCellTableControl, which asks this window for its row count, texts, names and edits. Each row's
 * event comes from TEventRows, and its texts and typed changes go through the event_cells
 * functions with the song's meter map and the track's channel. Cell changes, inserted and deleted
 * events each run as one TSongEdit on the track, then PM_CHANGEBARS goes to the main window and
 * the table's current row is set again. The window is tied to a track index, not a track, so
 * SongChanged reloads the rows, meters and caption. PM_TIME marks the row playing and PM_STOP
 * clears the mark.
 */
#include "editors/events/event_window.h"

#include "app.h"
#include "editors/events/event_cells.h"
#include "editors/history/song_edit.h"
#include "frame/seq.h"
#include "songcore/position.h"
#include "songcore/songcore.h"
#include "songcore/track_events.h"
#include "ui/button.h"
#include "ui/provider.h"

namespace {
// Box k sits at x = 4 + k × 78 and is 74 wide, so the eight boxes span about 624 pixels, under the
// first width of 640.
constexpr int kBoxWidth = 78;
constexpr int kBoxHeight = 22;
constexpr int kFirstWidth = 640;
constexpr int kFirstHeight = 420;
constexpr const char* kCaption = "Event List";

// The filter check boxes' labels, by kind.
constexpr const char* kKindLabels[kEventKinds] = {"&Notes", "&Ctrl", "&Program", "&Bend",
                                                  "Pr&essure", "&Key pr.", "&SysEx", "&Meta"};

// What the number and value cells of an event of kind hold, for a screen reader.
const char* CellLabel(const TEventValues& v, int column)
{
    // The number and value columns hold different things for each kind, so a screen reader gets
    // the kind's own label; the other columns use their headings.
    if (column == EVCOL_NUMBER) {
        switch (v.kind) {
        case TEventKind::Note: return "Pitch";
        case TEventKind::Controller: return "Controller number";
        case TEventKind::ProgramChange: return "Program";
        case TEventKind::PolyPressure: return "Key";
        case TEventKind::Meta: return "Meta type";
        default: return "Number";
        }
    }
    if (column == EVCOL_VALUE) {
        switch (v.kind) {
        case TEventKind::Note: return "Velocity";
        case TEventKind::PitchBend: return "Pitch bend";
        case TEventKind::ChannelPressure:
        case TEventKind::PolyPressure: return "Pressure";
        case TEventKind::SysEx: return "Bytes";
        // Text metas read as "Text", other metas as "Bytes", matching what the value cell shows
        // for them.
        case TEventKind::Meta: return IsTextMeta(v.number) ? "Text" : "Bytes";
        default: return "Value";
        }
    }
    return EventColumnHeading(column);
}
} // namespace

TEventWindow::TEventWindow(TSeqWindow* parent, int track) : TWindow(parent, ""), Parent(parent), track_(track)
{
    Attr.Style = Style::Child | Style::Visible | Style::Caption | Style::SysMenu | Style::SizeBorder |
                 Style::MinBox | Style::MaxBox | Style::ClipSiblings;
    Attr.X = 60;
    Attr.Y = 60;
    Attr.W = kFirstWidth;
    Attr.H = kFirstHeight;
    SetCaption(Title());
    for (int k = 0; k < kEventKinds; ++k) {
        Kinds[k] = new TCheckBox(this, IDC_EVENT_KIND + k, kKindLabels[k], 4 + k * kBoxWidth, 2, kBoxWidth - 4,
                                 kBoxHeight);
        Kinds[k]->Attr.Style |= Style::TabStop;
    }
    // The table starts just below the check boxes, at y = 26, and fills the rest of the first
    // size.
    Table = new TCellTableControl(this, IDC_EVENT_TABLE, *this, 0, kBoxHeight + 4, kFirstWidth,
                                  kFirstHeight - kBoxHeight - 4);
    Table->SetColumnWidth(EVCOL_POSITION, 90);
    Table->SetColumnWidth(EVCOL_KIND, 120);
    Table->SetColumnWidth(EVCOL_CHANNEL, 60);
    Table->SetColumnWidth(EVCOL_NUMBER, 140);
    Table->SetColumnWidth(EVCOL_VALUE, 160);
    Table->SetAccessibleName("Events of track " + std::to_string(track));
    Rows.SetTrack(Track());
    // Positions are shown as bars and beats through this map, so it is rebuilt whenever the song
    // changes.
    if (TSong* s = Song()) meters_ = SongMeterMap(*s);
}

const TMessageMap& TEventWindow::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TWindow::MessageMap())
                                       .Message(WM_SIZE, &TEventWindow::WMSize)
                                       .Message(PM_TIME, &TEventWindow::PMTime)
                                       .Message(PM_STOP, &TEventWindow::PMStop)
                                       .Commands(IDC_EVENT_KIND, IDC_EVENT_KIND + kEventKinds - 1,
                                                 &TEventWindow::KindClicked)
                                       .Notify(IDC_EVENT_TABLE, &TEventWindow::TableNotify);
    return map;
}

void TEventWindow::SetupWindow()
{
    TWindow::SetupWindow();
    // Every kind starts checked, matching the rows' default filter of every kind.
    for (TCheckBox* box : Kinds) box->Check();
    if (Rows.Count() > 0) Table->SetCurrent(0, EVCOL_VALUE);
    Table->SetFocus();
}

TSong* TEventWindow::Song() const { return Parent ? Parent->spSong : nullptr; }

TTrack* TEventWindow::Track() const
{
    TSong* s = Song();
    // Null when the song is gone or the index no longer names a track; every cell and edit method
    // checks this first.
    return s && track_ >= 0 && track_ < s->GetTracksNum() ? s->GetTrack(track_) : nullptr;
}

std::string TEventWindow::Title() const
{
    const TTrack* t = Track();
    std::string title = "Events of track " + std::to_string(track_);
    // A track without a name keeps the bare "Events of track n".
    if (t && t->GetName()[0]) title += std::string(" (") + t->GetName() + ")";
    return title;
}

void TEventWindow::SongChanged()
{
    Rows.SetTrack(Track());
    if (TSong* s = Song()) meters_ = SongMeterMap(*s);
    SetCaption(Title());
    // The table is told to recount only once the window exists.
    if (IsCreated()) Table->RowsChanged();
}

void TEventWindow::WMSize(TMessage& m)
{
    DefWndProc(m);
    // The table takes the whole width and the height under the boxes; a height below 26 is clamped
    // to 0.
    Table->MoveWindow(0, kBoxHeight + 4, m.X, std::max(0, static_cast<int>(m.Y) - kBoxHeight - 4));
}

void TEventWindow::PMTime(TMessage& m)
{
    if (!Track() || Rows.Count() == 0) return;
    // The last row at or before the time reached.
    const std::size_t next = Rows.RowAtTick(static_cast<Ticks>(m.LParam) + 1);
    Table->SetMarkedRow(next == 0 ? -1 : static_cast<int>(next - 1), true);
}

void TEventWindow::PMStop(TMessage&) { Table->SetMarkedRow(-1, false); }

void TEventWindow::KindClicked(TMessage&)
{
    TKindFilter filter = 0;
    for (int k = 0; k < kEventKinds; ++k)
        if (Kinds[k]->GetCheck()) filter |= KindBit(static_cast<TEventKind>(k));
    SetFilter(filter);
}

void TEventWindow::SetFilter(TKindFilter filter)
{
    // The boxes are set from the filter here as well, because InsertKind widens the filter without
    // a click.
    for (int k = 0; k < kEventKinds; ++k)
        Kinds[k]->SetCheck((filter & KindBit(static_cast<TEventKind>(k))) ? 1 : 0);
    // The current event stays current when it is still shown, else the row at its time.
    const int row = Table->CurrentRow();
    // The current event is read under the old filter, before the row numbers change.
    const TEventAt was = row >= 0 ? Rows.At(static_cast<std::size_t>(row)) : TEventAt{};
    Rows.SetFilter(filter);
    Table->RowsChanged();
    if (was) SelectEvent(was.event, was.start, std::max(0, Table->CurrentColumn()));
}

void TEventWindow::TableNotify(TMessage& m)
{
    if (m.Code == CTN_DELETE) DeleteRows();
    else if (m.Code == CTN_INSERT) InsertRow();
}

bool TEventWindow::RowValues(int row, TEventValues& v) const
{
    if (row < 0 || !Track()) return false;
    const TEventAt e = Rows.At(static_cast<std::size_t>(row));
    if (!e) return false;
    v = ValuesOf(e);
    return true;
}

// Without a track the table shows no rows, even when the rows still hold a count.
int TEventWindow::RowCount() const { return Track() ? static_cast<int>(Rows.Count()) : 0; }

int TEventWindow::ColumnCount() const { return EVCOL_COUNT; }

std::string TEventWindow::Heading(int column) const { return EventColumnHeading(column); }

std::string TEventWindow::Cell(int row, int column) const
{
    TEventValues v;
    if (!RowValues(row, v)) return {};
    return EventCellText(v, column, meters_, Track()->GetChannel());
}

std::string TEventWindow::CellName(int row, int column) const
{
    TEventValues v;
    if (!RowValues(row, v)) return {};
    const std::string text = EventCellText(v, column, meters_, Track()->GetChannel());
    // Example: a note's value cell reads "Velocity: 100"; an empty cell reads with "none".
    return std::string(CellLabel(v, column)) + ": " + (text.empty() ? "none" : text);
}

std::string TEventWindow::CellDescription(int row, int) const
{
    TEventValues v;
    if (!RowValues(row, v)) return {};
    // Rows are counted from 1 here, for speech, while the table counts from 0.
    return "Row " + std::to_string(row + 1) + " of " + std::to_string(Rows.Count()) + ": " + EventKindName(v.kind) +
           " at " + FormatPosition(PositionAt(meters_, v.start));
}

bool TEventWindow::IsEditable(int row, int column) const
{
    TEventValues v;
    return RowValues(row, v) && EventCellEditable(v.kind, column);
}

std::string TEventWindow::EditText(int row, int column) const
{
    TEventValues v;
    if (!RowValues(row, v)) return {};
    return EventCellEditText(v, column, meters_, Track()->GetChannel());
}

bool TEventWindow::MayEdit()
{
    return Parent && MayEditSong(*Parent);
}

void TEventWindow::Tell()
{
    // The bar window, the track window and the track's note window show the change.
    if (Parent) Parent->PostMessage(PM_CHANGEBARS, static_cast<WPARAM>(track_), 0);
}

void TEventWindow::SelectEvent(const TEvent* e, Ticks start, int column)
{
    if (Rows.Count() == 0) return;
    std::size_t row = e ? Rows.RowOf(e) : Rows.Count();
    if (row >= Rows.Count()) row = std::min(Rows.RowAtTick(start), Rows.Count() - 1);
    Table->SetCurrent(static_cast<int>(row), column);
}

bool TEventWindow::SetCell(int row, int column, const std::string& text)
{
    TTrack* t = Track();
    const TEventAt e = t && row >= 0 ? Rows.At(static_cast<std::size_t>(row)) : TEventAt{};
    if (!e) return false;
    const TEventValues was = ValuesOf(e);
    TEventValues v = was;
    const std::string problem = ApplyEventCell(v, column, text, meters_);
    if (!problem.empty()) {
        ShowMessageBox(this, problem, kCaption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // A text that leaves the values as they were counts as taken, and no step is recorded.
    if (v == was) return true;
    if (!MayEdit()) return false;
    TEventAt now;
    {
        TSongEdit edit(*Parent);
        edit.Track(track_);
        now = ChangeTrackEvent(*t, e, v);
    }
    Tell();
    // A changed start can move the event to another row, so it is found again by its event, or by
    // its new start.
    SelectEvent(now.event, v.start, column);
    return static_cast<bool>(now);
}

void TEventWindow::InsertRow()
{
    if (!Track()) return;
    TEventValues current;
    // The question starts with the current row's kind, or "Note" when there is no current row.
    std::string answer = RowValues(Table->CurrentRow(), current) ? EventKindName(current.kind) : "Note";
    if (!InputDialog(this, "Insert Event",
                     "Which kind of event? Note, Controller, Program change, Pitch bend, Channel pressure, "
                     "Key pressure, System exclusive or Meta event:",
                     answer, 40))
        return;
    TEventKind kind;
    if (!ParseEventKind(answer, kind)) {
        ShowMessageBox(this, "\"" + answer + "\" is not a kind of event this list can insert.", kCaption,
                       MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    InsertKind(kind);
}

bool TEventWindow::InsertKind(TEventKind kind)
{
    TTrack* t = Track();
    if (!t || !MayEdit()) return false;
    TEventValues current;
    // The new event goes at the current row's start, or at tick 0 when there is no current row.
    const Ticks at = RowValues(Table->CurrentRow(), current) ? current.start : 0;
    const TEventValues v = NewEventValues(kind, at, Song()->GetDivision());
    TEventAt now;
    {
        TSongEdit edit(*Parent);
        edit.Track(track_);
        now = InsertTrackEvent(*t, v);
    }
    Tell();
    // A hidden kind is let through so that the new event has a row to select.
    if (!(Rows.Filter() & KindBit(kind))) SetFilter(Rows.Filter() | KindBit(kind));
    // A program change opens on its number (the program), the others on their value.
    SelectEvent(now.event, at, kind == TEventKind::ProgramChange ? EVCOL_NUMBER : EVCOL_VALUE);
    Table->SetFocus();
    return static_cast<bool>(now);
}

bool TEventWindow::DeleteRows()
{
    TTrack* t = Track();
    if (!t) return false;
    const std::vector<int> rows = Table->SelectedRows();
    if (rows.empty() || !MayEdit()) return false;
    // Selected rows are turned into events before any is removed, since At walks the track that
    // the removals change.
    std::vector<TEvent*> events;
    events.reserve(rows.size());
    for (int row : rows)
        if (const TEventAt e = Rows.At(static_cast<std::size_t>(row))) events.push_back(e.event);
    const int column = std::max(0, Table->CurrentColumn());
    {
        TSongEdit edit(*Parent);
        edit.Track(track_);
        for (TEvent* e : events) RemoveTrackEvent(*t, e);
    }
    Tell();
    // The current row stays at the first selected row's number, or moves to the new last row when
    // that is past the end.
    if (Rows.Count() > 0)
        Table->SetCurrent(std::min(rows.front(), static_cast<int>(Rows.Count()) - 1), column);
    return !events.empty();
}
