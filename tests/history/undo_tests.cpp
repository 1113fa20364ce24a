// Undo and Redo with the keys, after each kind of edit made as a person makes it: the Tracks
// and Bars commands with their questions, the track window's cells, the song dialog's fields
// and bars, AddBar and the mouse and Enter Note in the note window. Undo gives back the song
// before (every event, every list), Redo the song after, and the windows show it. Then the
// menu items and keys: where they sit, greyed with nothing to undo, refused while playing,
// the modified mark, and the history gone with its song.
#include <QMainWindow>

#include "editors/tracks/instrument_list.h"
#include "frame/paths.h"
#include "bars_test_support.h"
#include "editors/bars/bar_window.h"
#include "editors/notes/note_dialog.h"
#include "editors/notes/note_view.h"
#include "frame/bitbutton.h"
#include "ui/dialog.h"
#include "editors/notes/note_window.h"
#include "editors/song/song_dialog.h"
#include "editors/tracks/track_layout.h"
#include "editors/tracks/track_window.h"
#include "mm/devices.h"
#include "newres.h"
#include "notes_test_support.h"
#include "songcore/songcore.h"
#include "tracks_test_support.h"
#include "ui/edit.h"
#include "ui/menu.h"
#include "ui/scroller.h"
#include "undo_test_support.h"

using namespace tracks;

namespace {
// Bar-window coordinates: a drag over bar indices first .. last of track t, and the cursor
// placed before bar index beforeIndex.
void SelectBars(TBarWindow* bars, int t, int first, int last)
{
    DragOn(bars->BarViewWindow, {first * 20 + 8, t * 20 + 10}, {last * 20 + 12, t * 20 + 10});
}
void PlaceCursor(TBarWindow* bars, int t, int beforeIndex)
{
    ClickOn(bars->BarViewWindow, {beforeIndex * 20 + 2, t * 20 + 10});
}
TSongDialog* OpenSongDialog(TSeqWindow& w)
{
    Command(w, CM_DISPLAYSONG);
    return dynamic_cast<TSongDialog*>(w.SongDialog.Get());
}
void TypeInto(TWindow* field, const std::string& text)
{
    Click(field);
    QTest::keyClick(field->Widget(), Qt::Key_A, Qt::ControlModifier);
    Type(field, text, true);
    Settle();
}

const char* const kPlayingText = "The song is playing. Stop it first, then make the change.";
const char* const kRecordingText = "A recording is under way. Stop it first, then make the change.";

enum Edit {
    APPEND, INSERT, DELETE, MERGE, CUT, PASTE_INSERT, PASTE_MERGE, CLEAR, INSERT_EMPTY, CELL_NAME,
    CELL_INSTRUMENT, CELL_PROGRAM, CELL_CHANNEL, CELL_TRANSPOSE, SONG_TITLE, SONG_TEMPO, SONG_TEMPO_BAR,
    SONG_VOLUME, SONG_TRANSPOSE_BAR, LIST_INSTRUMENT, LIST_PROGRAM, ADD_BAR, NOTE_INSERT, NOTE_MOVE, NOTE_ERASE, NOTE_DIALOG, RECORD
};
}  // namespace

class UndoTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeqWindow> w_;
    std::unique_ptr<TFakeEngine> e_;
    TSong* s_ = nullptr;
    TNoteWindow* nw_ = nullptr;
    TBarWindow* bars_ = nullptr;
    TTrackWindow* tw_ = nullptr;
    int row_ = -1, full_ = -1;

    bool RealSongCase(int edit) const { return edit < ADD_BAR; }

    // What comes before the edit and is not part of it (windows, selection, clipboard).
    void Prepare(int edit)
    {
        if (RealSongCase(edit)) {
            s_ = OpenReal(*w_, 3);
            QVERIFY(s_);
            QVERIFY(s_->GetTracksNum() >= 4);
            QVERIFY(s_->GetTrack(1)->GetBarsNum() >= 6);
        } else {
            // A small song with known pixels: 192 ticks a beat, bar of 768 ticks = 194 pixels.
            s_ = MakeSong(*w_, 192, 4, 4);
            w_->EnableAllMenu();
            AddNote(*s_->GetTrack(0), 2, 400, 900, 60);  // reaches into bar 3
            tw_ = OpenTracks(*w_);
            nw_ = DisplayNotes(*w_, 0);
            QVERIFY(nw_);
            nw_->NoteViewWindow->Scroller()->ScrollTo(0, 50);
            Settle();
        }
        if (!tw_) tw_ = OpenTracks(*w_);
        Settle();
        // The first bar of track 1 with notes, among the first six (in the bar window's view).
        // A track and a bar with notes, among the first rows and bars (in the bar window's view).
        row_ = full_ = -1;
        for (int t = 1; RealSongCase(edit) && t < 5 && row_ < 0; ++t) {
            int b = 0;
            for (TBar* bar = s_->GetTrack(t)->GetFirst(); bar && b < 6; bar = bar->Next(), ++b)
                if (bar->GetFirst()) {
                    row_ = t;
                    full_ = b;
                    break;
                }
        }
        if (RealSongCase(edit)) QVERIFY(row_ > 0);
        switch (edit) {
        case CUT:
        case PASTE_INSERT:
        case PASTE_MERGE:
        case CLEAR:
        case INSERT_EMPTY:
            Command(*w_, CM_DISPLAYBARS);
            bars_ = dynamic_cast<TBarWindow*>(w_->BarWindow.Get());
            QVERIFY(bars_);
            if (edit == PASTE_INSERT || edit == PASTE_MERGE) {
                SelectBars(bars_, row_, full_, full_ + 2);
                Command(*w_, CM_EDITCOPY);
                QVERIFY(w_->tpMemory);
                if (edit == PASTE_MERGE) Command(*w_, CM_MODEMERGE);
            }
            break;
        case NOTE_MOVE:
        case NOTE_DIALOG: ClickControl(*nw_->EditBut); break;
        case NOTE_ERASE: ClickControl(*nw_->EraseBut); break;
        default: break;
        }
    }

    // The edit itself, as a person makes it.
    void MakeEdit(int edit)
    {
        TTestDialogs d;
        switch (edit) {
        case APPEND: Command(*w_, CM_APPENDTRACK); break;
        case INSERT:
            d.ExpectInput("Insert Track", "1");
            Command(*w_, CM_INSERTTRACK);
            break;
        case DELETE:
            d.ExpectInput("Delete Track", "1").ExpectMessageBox("delete track 1 , are you sure ?", IDYES);
            Command(*w_, CM_DELETETRACK);
            break;
        case MERGE:
            d.ExpectInput("Merge Tracks", "1").ExpectInput("Merge Tracks", "3");
            Command(*w_, CM_MERGETRACK);
            break;
        case CUT:
            SelectBars(bars_, 1, 2, 3);
            Command(*w_, CM_EDITCUT);
            break;
        case PASTE_INSERT:
        case PASTE_MERGE:
            PlaceCursor(bars_, row_, full_ + 1);
            Command(*w_, CM_EDITPASTE);
            break;
        case CLEAR:
            SelectBars(bars_, row_, full_, full_ + 1);
            Command(*w_, CM_EDITCLEAR);
            break;
        case INSERT_EMPTY:
            PlaceCursor(bars_, 1, 2);
            d.ExpectInput("Display Notes", "2");
            Command(*w_, CM_EDITINSERTEMPTY);
            break;
        case CELL_NAME: QVERIFY(EditCell(tw_, COL_NAME, 1, "Lead line")); break;
        case CELL_INSTRUMENT: QVERIFY(EditCell(tw_, COL_INSTRUMENT, 1, "Warm pad")); break;
        case CELL_PROGRAM: QVERIFY(EditCell(tw_, COL_PROGRAM, 1, "41")); break;
        case CELL_CHANNEL: QVERIFY(EditCell(tw_, COL_CHANNEL, 1, "12")); break;
        case CELL_TRANSPOSE: QVERIFY(EditCell(tw_, COL_TRANSPOSE, 2, "-5")); break;
        case SONG_TITLE: TypeInto(OpenSongDialog(*w_)->EditTitle, "Blupi in the snow"); break;
        case SONG_TEMPO: TypeInto(OpenSongDialog(*w_)->EditTempo, "77"); break;
        case SONG_TEMPO_BAR: DragScrollBar(OpenSongDialog(*w_)->TempoBar, 160); break;
        case SONG_VOLUME: TypeInto(OpenSongDialog(*w_)->EditVolume, "64"); break;
        case SONG_TRANSPOSE_BAR: ClickArrow(OpenSongDialog(*w_)->TransposeBar, true); break;
        case LIST_INSTRUMENT:
        case LIST_PROGRAM: {
            // A double click in the field opens the list; "Violin" (40) or "Viola" (41) chosen
            // with a double click on it.
            const int entry = edit == LIST_INSTRUMENT ? 40 : 41;
            QVERIFY(s_->GetTrack(1)->GetProgram() != entry);
            Click(tw_->CellAt(edit == LIST_INSTRUMENT ? COL_INSTRUMENT : COL_PROGRAM, 1));
            QVERIFY(tw_->OpenEdit());
            d.ExpectDialog("LIST_DIALOG", [entry](TDialog& dlg) { return DoubleClickEntry(dlg, entry); });
            DoubleClick(tw_->OpenEdit());
            Settle();
            QCOMPARE(s_->GetTrack(1)->GetProgram(), entry);
            QCOMPARE(std::string(s_->GetTrack(1)->GetInstrument()), std::string(entry == 40 ? "Violin" : "Viola"));
            break;
        }
        case ADD_BAR: ClickControl(*nw_->AddBarBut); break;
        case NOTE_INSERT: DragOnRoll(*nw_, 100, RowY(64), 300, RowY(64)); break;  // across bars 1 and 2
        case NOTE_MOVE: DragOnRoll(*nw_, 194 + 110, RowY(60), 20, RowY(62)); break;  // to bar 1, pitch 62
        case NOTE_ERASE: ClickAt(*nw_, 194 + 110, RowY(60)); break;
        case NOTE_DIALOG:
            d.ExpectDialog("NOTE1_DIALOG", [](TDialog& dlg) {
                QWidget* e = dlg.ChildWithId(IDC_NOTE_PITCH)->Widget();
                e->setFocus();
                QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(e, "72");
                ClickControl(*dlg.ChildWithId(IDOK));
                return dlg.Result();
            });
            DoubleClickAt(*nw_, 194 + 110, RowY(60));
            break;
        default: QFAIL("no such edit");
        }
        Settle();
    }

    // What the windows show after an Undo: read from the song by the windows themselves.
    // What the instrument column shows for t: its name, else its program's General MIDI name.
    std::string InstrumentShown(const TTrack& t)
    {
        if (*t.GetInstrument()) return t.GetInstrument();
        if (t.GetChannel() == 10) return "Percussion";
        const std::vector<std::string> list = tracks::ReadInstrumentList(FindInstrumentList(w_->WorkingDir));
        return tracks::InstrumentName(list.at(static_cast<size_t>(t.GetProgram())));
    }

    void CheckWindows(int edit)
    {
        if (tw_ && w_->TrackWindow.Get() == tw_) {
            QCOMPARE(tw_->nTracks, s_->GetTracksNum());
            for (int r = 0; r < s_->GetTracksNum(); ++r) {
                const TTrack* t = s_->GetTrack(r);
                QCOMPARE(CellText(tw_, COL_NAME, r), std::string(t->GetName()));
                QCOMPARE(CellText(tw_, COL_BARS, r), std::to_string(static_cast<long>(t->GetBarsNum())));
            }
            if (edit == CELL_CHANNEL || edit == CELL_PROGRAM || edit == CELL_INSTRUMENT || edit == CELL_TRANSPOSE ||
                edit == LIST_INSTRUMENT || edit == LIST_PROGRAM) {
                QCOMPARE(CellText(tw_, COL_CHANNEL, 1), std::to_string(s_->GetTrack(1)->GetChannel()));
                QCOMPARE(CellText(tw_, COL_PROGRAM, 1), std::to_string(s_->GetTrack(1)->GetProgram()));
                QCOMPARE(CellText(tw_, COL_INSTRUMENT, 1), InstrumentShown(*s_->GetTrack(1)));
                QCOMPARE(CellText(tw_, COL_TRANSPOSE, 2), std::to_string(s_->GetTrack(2)->GetTranspose()));
            }
        }
        if (auto* sd = dynamic_cast<TSongDialog*>(w_->SongDialog.Get())) {
            QCOMPARE(sd->EditTitle->GetText(), std::string(s_->GetName()));
            QCOMPARE(sd->EditTempo->GetText(), std::to_string(s_->GetTempo()));
            QCOMPARE(sd->EditVolume->GetText(), std::to_string(s_->GetVolume()));
            QCOMPARE(sd->TempoBar->GetPosition(), s_->GetTempo());
        }
        if (nw_ && edit >= ADD_BAR) {
            // The roll shows where the note of bar 2 is again: red-free, the note drawn.
            QCOMPARE(nw_->TrackBars(), static_cast<long>(s_->GetTrack(0)->GetBarsNum()));
        }
    }

private slots:
    void init()
    {
        w_ = MakeMainWindow();
        e_ = std::make_unique<TFakeEngine>();
        nw_ = nullptr;
        bars_ = nullptr;
        tw_ = nullptr;
    }
    void cleanup()
    {
        if (w_->Song()) w_->Song()->ClearFileModify();
        w_.reset();
        e_.reset();
        QTest::qWait(1);
    }

    void eachEditIsUndoneAndRedone_data()
    {
        QTest::addColumn<int>("edit");
        const std::pair<const char*, int> rows[] = {
            {"append track", APPEND}, {"insert track", INSERT}, {"delete track", DELETE}, {"merge tracks", MERGE},
            {"cut bars", CUT}, {"paste insert", PASTE_INSERT}, {"paste merge", PASTE_MERGE}, {"clear bars", CLEAR},
            {"insert empty bars", INSERT_EMPTY}, {"track name", CELL_NAME}, {"instrument", CELL_INSTRUMENT},
            {"program", CELL_PROGRAM}, {"channel", CELL_CHANNEL}, {"track transposition", CELL_TRANSPOSE},
            {"song title", SONG_TITLE}, {"tempo typed", SONG_TEMPO}, {"tempo bar dragged", SONG_TEMPO_BAR},
            {"song volume", SONG_VOLUME}, {"song transposition arrow", SONG_TRANSPOSE_BAR},
            {"instrument list in the instrument field", LIST_INSTRUMENT},
            {"instrument list in the program field", LIST_PROGRAM}, {"add bar", ADD_BAR},
            {"note drawn", NOTE_INSERT}, {"note moved", NOTE_MOVE}, {"note erased", NOTE_ERASE},
            {"Enter Note", NOTE_DIALOG}};
        for (const auto& [name, edit] : rows) QTest::newRow(name) << edit;
    }
    void eachEditIsUndoneAndRedone()
    {
        QFETCH(int, edit);
        Prepare(edit);
        if (QTest::currentTestFailed()) return;
        const bool wasModified = s_->IsFileModified();
        const TSongState before = StateOf(*s_);
        MakeEdit(edit);
        if (QTest::currentTestFailed()) return;
        const TSongState after = StateOf(*s_);
        QVERIFY2(after != before, "the edit changed nothing");
        CHECK_SONG(*s_);
        // A track's transposition is not kept in the file: it leaves the mark as it was.
        if (edit != CELL_TRANSPOSE) QVERIFY(s_->IsFileModified());
        QVERIFY(w_->GetMenu().IsCommandEnabled(CM_EDITUNDO));
        QVERIFY(!w_->GetMenu().IsCommandEnabled(CM_EDITREDO));
        // One step for the edit, however many messages it took.
        QCOMPARE(w_->History.UndoSteps(), std::size_t(1));

        PressUndo(*w_);
        QCOMPARE_STATE(StateOf(*s_), before);
        CHECK_SONG(*s_);
        // Back at the state of the file: not modified (a new song was never modified either).
        QCOMPARE(bool(s_->IsFileModified()), wasModified);
        QVERIFY(!w_->GetMenu().IsCommandEnabled(CM_EDITUNDO));
        QVERIFY(w_->GetMenu().IsCommandEnabled(CM_EDITREDO));
        CheckWindows(edit);

        PressRedo(*w_);
        QCOMPARE_STATE(StateOf(*s_), after);
        CHECK_SONG(*s_);
        QVERIFY(s_->IsFileModified());
        CheckWindows(edit);

        PressUndo(*w_);
        QCOMPARE_STATE(StateOf(*s_), before);
        PressRedo(*w_, true);
        QCOMPARE_STATE(StateOf(*s_), after);
        CHECK_SONG(*s_);
    }

    // Undo and Redo are the last items of the Bars pop-up, after a separator: the pop-ups keep
    // their positions (Devices, Help last), and the paste modes theirs.
    void theItemsSitAfterThePasteModes()
    {
        TMenu bar = w_->GetMenu();
        QCOMPARE(bar.GetSubMenu(MENU_BARS).GetTitle(), std::string("&Bars"));
        QCOMPARE(bar.GetSubMenu(MENU_DEVICES).GetTitle(), std::string("D&evices"));
        QCOMPARE(bar.GetSubMenu(bar.GetItemCount() - 1).GetTitle(), std::string("&Help"));
        TMenu bars = bar.GetSubMenu(MENU_BARS);
        QCOMPARE(bars.GetItemId(6), CM_MODEINSERT);
        QCOMPARE(bars.GetItemId(7), CM_MODEMERGE);
        QCOMPARE(bars.GetItemId(8), -1);
        QCOMPARE(bars.GetItemId(9), CM_EDITUNDO);
        QCOMPARE(bars.GetItemId(10), CM_EDITREDO);
        QCOMPARE(bars.GetItemText(9), std::string("&Undo"));
        QCOMPARE(bars.GetItemText(10), std::string("&Redo"));
        // No song: grey, like every song command.
        QVERIFY(!bar.IsCommandEnabled(CM_EDITUNDO));
        QVERIFY(!bar.IsCommandEnabled(CM_EDITREDO));
        // The paste modes still check by position.
        Command(*w_, CM_MODEMERGE);
        QVERIFY(bars.IsPositionChecked(7));
        QVERIFY(!bars.IsPositionChecked(6));
        Command(*w_, CM_MODEINSERT);
        QVERIFY(bars.IsPositionChecked(6));
    }

    void greyedWithNothingToUndoAndGreyedAgainWithoutASong()
    {
        s_ = OpenReal(*w_, 0);
        QVERIFY(s_);
        TMenu bar = w_->GetMenu();
        QVERIFY(bar.IsCommandEnabled(CM_APPENDTRACK));
        QVERIFY(!bar.IsCommandEnabled(CM_EDITUNDO));
        QVERIFY(!bar.IsCommandEnabled(CM_EDITREDO));
        // The key of a grey item does nothing.
        const TSongState opened = StateOf(*s_);
        PressUndo(*w_);
        QCOMPARE_STATE(StateOf(*s_), opened);
        Command(*w_, CM_APPENDTRACK);
        QVERIFY(bar.IsCommandEnabled(CM_EDITUNDO));
        // EnableAllMenu leaves Redo grey: there is nothing to redo.
        w_->EnableAllMenu();
        QVERIFY(bar.IsCommandEnabled(CM_EDITUNDO));
        QVERIFY(!bar.IsCommandEnabled(CM_EDITREDO));
        // Without a song both are grey, whatever the history held.
        {
            TTestDialogs d;
            d.ExpectMessageBox("Save before closing ?", IDNO, "Song Has Been Changed ");
            Command(*w_, CM_FILECLOSE);
        }
        QVERIFY(!w_->Song());
        QVERIFY(!bar.IsCommandEnabled(CM_EDITUNDO));
        QVERIFY(!bar.IsCommandEnabled(CM_EDITREDO));
        QVERIFY(bar.IsCommandEnabled(CM_FILENEW));
    }

    // Cells and the song dialog may be edited while the song plays: those edits are steps. Undo
    // and Redo themselves wait until it stops.
    void editsWhilePlayingAreStepsButUndoWaits()
    {
        s_ = OpenReal(*w_, 3);
        tw_ = OpenTracks(*w_);
        e_->playing = true;
        const TSongState before = StateOf(*s_);
        QVERIFY(EditCell(tw_, COL_NAME, 1, "played"));
        TypeInto(OpenSongDialog(*w_)->EditTempo, "140");
        QCOMPARE(s_->GetTempo(), 140);
        QCOMPARE(w_->History.UndoSteps(), std::size_t(2));
        const TSongState after = StateOf(*s_);
        {
            // Refused with a word, by the key and by the menu.
            TTestDialogs d;
            d.ExpectMessageBox(kPlayingText, IDOK, "Song Is Playing").ExpectMessageBox(kPlayingText, IDOK, "Song Is Playing");
            PressUndo(*w_);
            w_->DispatchCommand(CM_EDITUNDO);
            Settle();
        }
        QCOMPARE_STATE(StateOf(*s_), after);
        e_->playing = false;
        PressUndo(*w_);
        QCOMPARE(s_->GetTempo(), 120);
        PressUndo(*w_);
        QCOMPARE_STATE(StateOf(*s_), before);
        QCOMPARE(CellText(tw_, COL_NAME, 1), std::string(s_->GetTrack(1)->GetName()));
    }

    // While the song plays, and while a recording is set up (its track waits in the slot past
    // the last track, even before the run starts), every edit of tracks, bars or notes and
    // Undo and Redo are refused with a word, and nothing changes.
    void structuralEditsAreRefusedWithAWord_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("recording");
        const std::pair<const char*, int> commands[] = {
            {"append track", CM_APPENDTRACK}, {"insert track", CM_INSERTTRACK}, {"delete track", CM_DELETETRACK},
            {"merge tracks", CM_MERGETRACK}, {"cut", CM_EDITCUT}, {"paste", CM_EDITPASTE}, {"clear", CM_EDITCLEAR},
            {"insert empty", CM_EDITINSERTEMPTY}, {"undo key", CM_EDITUNDO}, {"redo key", CM_EDITREDO},
            {"add bar", IDC_NOTE_ADDBARBUT}};
        for (const auto& [name, id] : commands)
            for (bool recording : {false, true})
                QTest::newRow((std::string(name) + (recording ? ", recording set up" : ", playing")).c_str()) << id << recording;
    }
    void structuralEditsAreRefusedWithAWord()
    {
        QFETCH(int, command);
        QFETCH(bool, recording);
        s_ = MakeSong(*w_, 192, 4, 4);
        w_->EnableAllMenu();
        s_->InsertNewTrack(1);
        tw_ = OpenTracks(*w_);
        Command(*w_, CM_DISPLAYBARS);
        bars_ = dynamic_cast<TBarWindow*>(w_->BarWindow.Get());
        QVERIFY(bars_);
        // A step to undo and one to redo, a clipboard and a selection.
        Command(*w_, CM_APPENDTRACK);
        Command(*w_, CM_APPENDTRACK);
        PressUndo(*w_);
        SelectBars(bars_, 0, 0, 1);
        Command(*w_, CM_EDITCOPY);
        nw_ = DisplayNotes(*w_, 0);  // on top: its AddBar button takes the click
        QVERIFY(nw_);
        QVERIFY(w_->History.CanUndo() && w_->History.CanRedo() && w_->tpMemory);
        const TSongState before = StateOf(*s_);
        const std::size_t undo = w_->History.UndoSteps(), redo = w_->History.RedoSteps();
        (recording ? e_->recording : e_->playing) = true;
        {
            TTestDialogs d;
            d.ExpectMessageBox(recording ? kRecordingText : kPlayingText, IDOK, recording ? "Recording" : "Song Is Playing");
            if (command == CM_EDITUNDO) PressUndo(*w_);
            else if (command == CM_EDITREDO) PressRedo(*w_);
            else if (command == IDC_NOTE_ADDBARBUT) ClickControl(*nw_->AddBarBut);
            else Command(*w_, command);
            Settle();
        }
        e_->recording = e_->playing = false;
        QCOMPARE_STATE(StateOf(*s_), before);
        QCOMPARE(w_->History.UndoSteps(), undo);
        QCOMPARE(w_->History.RedoSteps(), redo);
    }

    // Mute, solo, loop and the mixer's volumes are not steps: an Undo after them undoes the
    // edit before and leaves them as they are.
    void listeningSettingsAreNoSteps()
    {
        s_ = OpenReal(*w_, 3);
        tw_ = OpenTracks(*w_);
        QVERIFY(EditCell(tw_, COL_NAME, 2, "Drums"));
        ClickBox(tw_->BoxAt(BOX_MUTE, 1));
        ClickBox(tw_->BoxAt(BOX_SOLO, 3));
        Settle();
        QCOMPARE(s_->GetTrack(1)->GetMute(), 1);
        QCOMPARE(s_->GetSoloNum(), 3);
        QCOMPARE(w_->History.UndoSteps(), std::size_t(1));
        PressUndo(*w_);
        QVERIFY(std::string(s_->GetTrack(2)->GetName()) != "Drums");
        QCOMPARE(s_->GetTrack(1)->GetMute(), 1);
        QCOMPARE(s_->GetSoloNum(), 3);
    }

    // Undoing back to the saved song clears the modified mark; Save marks the place.
    void theModifiedMarkFollowsTheSavedState()
    {
        s_ = OpenReal(*w_, 3);
        Command(*w_, CM_APPENDTRACK);
        const std::string path = TempPath("saved.mid");
        {
            TTestDialogs d;
            d.ExpectFile(true, path);
            Command(*w_, CM_FILESAVEAS);
        }
        QVERIFY(!s_->IsFileModified());
        Command(*w_, CM_APPENDTRACK);
        QVERIFY(s_->IsFileModified());
        PressUndo(*w_);
        QVERIFY(!s_->IsFileModified());
        PressUndo(*w_);
        QVERIFY(s_->IsFileModified());
        PressRedo(*w_);
        QVERIFY(!s_->IsFileModified());
    }

    void theHistoryGoesWithItsSong_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("New") << CM_FILENEW;
        QTest::newRow("Open") << CM_FILEOPEN;
        QTest::newRow("Close") << CM_FILECLOSE;
    }
    void theHistoryGoesWithItsSong()
    {
        QFETCH(int, command);
        s_ = OpenReal(*w_, 3);
        Command(*w_, CM_APPENDTRACK);
        Command(*w_, CM_APPENDTRACK);
        PressUndo(*w_);
        QVERIFY(w_->History.CanUndo() && w_->History.CanRedo());
        {
            TTestDialogs d;
            d.ExpectMessageBox("Save before closing ?", IDNO, "Song Has Been Changed ");
            if (command == CM_FILENEW) d.ExpectInput("New Song", "96").ExpectInput("New Song", "4");
            if (command == CM_FILEOPEN) d.ExpectFile(false, RealSong(0));
            Command(*w_, command);
        }
        QCOMPARE(w_->History.Steps(), std::size_t(0));
        QVERIFY(!w_->GetMenu().IsCommandEnabled(CM_EDITUNDO));
        QVERIFY(!w_->GetMenu().IsCommandEnabled(CM_EDITREDO));
        if (TSong* s = w_->Song()) {
            const TSongState fresh = StateOf(*s);
            PressUndo(*w_);
            PressRedo(*w_);
            QCOMPARE_STATE(StateOf(*s), fresh);
            QVERIFY(!s->IsFileModified());
        }
    }
};

int RunUndoRandomTests(int argc, char** argv);

int main(int argc, char** argv)
{
    mm::MidiDevices devices;
    mm::SetDevices(&devices);
    TestApplication();
    int status = 0;
    {
        UndoTest t;
        status = QTest::qExec(&t, argc, argv);
    }
    status |= RunUndoRandomTests(argc, argv);
    EndTestApplication();
    mm::SetDevices(nullptr);
    return status;
}
#include "undo_tests.moc"
