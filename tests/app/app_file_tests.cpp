// The File menu: every path of New, Open, Save, Save as, Close and Exit with the questions and
// messages they show, answered by a scripted provider.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app_test_support.h"
#include "frame/seq_app.h"
#include "frame/seq_import.h"
#include "mm/devices.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "frame/tape.h"
#include "frame/viewmidi.h"

namespace {
// The demo file is only opened here; the one test that saves a file from it first copies it to a
// temporary path and saves the copy.
const char* kDemo = ZELMORA_TEST_RESOURCES "/demo.mid";

// True in the state a song leaves the menu bar in after New or Open: Save, Display Tracks and View
// MIDI file all enabled.
bool SongMenusEnabled(TSeqWindow& w)
{
    TMenu bar = w.GetMenu();
    return bar.IsCommandEnabled(CM_FILESAVE) && bar.IsCommandEnabled(CM_DISPLAYTRACKS) &&
           bar.IsCommandEnabled(CM_VIEWMIDIFILE);
}
// The no-song state: Save, Close and Display Tracks disabled while New stays enabled, so a menu
// bar that is wholly disabled does not pass for it.
bool NoSongMenus(TSeqWindow& w)
{
    TMenu bar = w.GetMenu();
    return !bar.IsCommandEnabled(CM_FILESAVE) && !bar.IsCommandEnabled(CM_FILECLOSE) &&
           !bar.IsCommandEnabled(CM_DISPLAYTRACKS) && bar.IsCommandEnabled(CM_FILENEW);
}
}  // namespace

// Each slot gets a fresh main window from init; the File commands are driven through
// DispatchCommand, and every question or message they raise must be scripted beforehand on a
// TTestDialogs.
class FileCommandsTest : public QObject {
    Q_OBJECT

private:
    // The window under test, replaced for each slot by init and released in cleanup.
    std::unique_ptr<TSeqWindow> w_;

    // Scripts both New Song questions and runs New; the defaults, 96 ticks a beat and 3 beats a
    // bar, lie inside the accepted ranges, so a song results. The scripted answers belong to a
    // TTestDialogs that is gone when this returns.
    void NewSong(const std::string& ticks = "96", const std::string& beats = "3")
    {
        TTestDialogs d;
        d.ExpectInput("New Song", ticks, true, "How many ticks for beat ?")
            .ExpectInput("New Song", beats, true, "How many beats in bar ?");
        w_->DispatchCommand(CM_FILENEW);
    }

private slots:
    void init() { w_ = MakeMainWindow(); }
    // The song may already be gone, after a refused New or a Close that went through, hence the
    // null check. Its modified flag is cleared before the window is released, so a song a slot
    // left changed does not count as unsaved work. The short wait gives the event loop a turn
    // before the next slot.
    void cleanup()
    {
        if (w_->spSong) w_->spSong->ClearFileModify();
        w_.reset();
        QTest::qWait(1);
    }

    // New with the offered answers: the song gets 96 ticks a beat, 3 beats a bar, tempo 120 and
    // one track, and it counts as unmodified.
    void newWithTheDefaultsMakesAnEmptySong()
    {
        TTestDialogs d;
        d.ExpectInput("New Song", "96", true, "How many ticks for beat ?")
            .ExpectInput("New Song", "3", true, "How many beats in bar ?");
        w_->DispatchCommand(CM_FILENEW);
        // Each log line holds the caption, the prompt and, in brackets, the default the dialog
        // offered.
        QCOMPARE(d.Log().at(0), std::string("input New Song: How many ticks for beat ? [96]"));
        QCOMPARE(d.Log().at(1), std::string("input New Song: How many beats in bar ? [3]"));
        TSong* s = w_->Song();
        QVERIFY(s);
        QCOMPARE(int(s->GetDivision()), 96);
        QCOMPARE(s->GetMeterUp(), 3);
        // The tempo is not asked for; 120 is what the new song starts with.
        QCOMPARE(s->GetTempo(), 120);
        QCOMPARE(s->GetTracksNum(), 1);
        // 0 means not modified: a song that was just made has nothing to save.
        QCOMPARE(s->IsFileModified(), 0);
        QVERIFY(SongMenusEnabled(*w_));
    }

    // Ticks must lie in 1..999 and beats in 2..5. "message" says whether the error box is expected
    // and "song" whether a song results. For example, "beats 6" is above 5, so the box appears and
    // no song is made, while "beats 5" and "192 / 2" both give a song. "ticks 9a" expects neither
    // a box nor a song.
    void newRefusesWrongAnswers_data()
    {
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<QString>("beats");
        QTest::addColumn<bool>("message");
        QTest::addColumn<bool>("song");
        QTest::newRow("beats 1") << "96" << "1" << true << false;
        QTest::newRow("beats 6") << "96" << "6" << true << false;
        QTest::newRow("beats x") << "96" << "x" << true << false;
        QTest::newRow("beats 5") << "96" << "5" << false << true;
        QTest::newRow("beats 2") << "192" << "2" << false << true;
        QTest::newRow("ticks 9a") << "9a" << "" << false << false;
        QTest::newRow("ticks 0") << "0" << "" << true << false;
        QTest::newRow("ticks empty") << "" << "" << true << false;
    }
    void newRefusesWrongAnswers()
    {
        QFETCH(QString, ticks);
        QFETCH(QString, beats);
        QFETCH(bool, message);
        QFETCH(bool, song);
        TTestDialogs d;
        d.ExpectInput("New Song", ticks.toStdString());
        // The beats question is scripted only for the rows whose ticks answer is accepted; with
        // any other ticks answer, New ends after the first question.
        const bool ticksOk = ticks == "96" || ticks == "192";
        if (ticksOk) d.ExpectInput("New Song", beats.toStdString());
        // The caption and the old line, then what the answer must be.
        const std::string range = ticksOk ? "The beats in a bar must be a number from 2 to 5."
                                          : "The ticks for a beat must be a number from 1 to 999.";
        // The box shows its fixed first line, then the range of the answer that was refused.
        if (message) d.ExpectMessageBox("ERROR - wrong parameters\n" + range, IDOK, "unable to open new file");
        w_->DispatchCommand(CM_FILENEW);
        QCOMPARE(w_->Song() != nullptr, song);
        // A refused New must leave the menus in the no-song state, not half enabled.
        QVERIFY(song ? SongMenusEnabled(*w_) : NoSongMenus(*w_));
    }

    // Cancelling the first question ends New at once: the beats question is not scripted and no
    // song is made.
    void newCancelledLeavesNoSong()
    {
        TTestDialogs d;
        d.ExpectInput("New Song", "96", false);
        w_->DispatchCommand(CM_FILENEW);
        QVERIFY(!w_->Song());
    }

    // Open with the demo file: the dialog filter is logged, the song keeps the chosen path as its
    // file name, the listing is filled, and the tape panel's place bar spans the song's bars.
    void openReadsTheFileListsItAndEnablesTheMenus()
    {
        TTestDialogs d;
        d.ExpectFile(false, kDemo);
        w_->DispatchCommand(CM_FILEOPEN);
        QCOMPARE(d.Log().at(0), std::string("file open *.MID"));
        TSong* s = w_->Song();
        QVERIFY(s);
        QCOMPARE(std::string(s->acFileName), std::string(kDemo));
        QCOMPARE(s->IsFileModified(), 0);
        QVERIFY(s->GetTracksNum() >= 4);
        QVERIFY(w_->ViewMidiWindow->ListBox->GetCount() > 10);
        QVERIFY(SongMenusEnabled(*w_));
        int lo, hi;
        // The place bar runs over bar indices, from 0 to the bar count minus one; a song of 20
        // bars gives 0 to 19.
        w_->TapeDialog->PlaceBar->GetRange(lo, hi);
        QCOMPARE(lo, 0);
        QCOMPARE(hi, int(s->GetBarsNum()) - 1);
    }

    // A second Open replaces the listing instead of adding to it; if the lines were appended, the
    // second count would be above the first.
    void openingASecondFileReplacesTheListing()
    {
        const std::string small = TempPath("small.mid");
        {
            // A format 1 file with one empty track.
            std::ofstream f(small, std::ios::binary);
            const unsigned char bytes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96,
                                           'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
            f.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
        {
            TTestDialogs d;
            d.ExpectFile(false, kDemo);
            w_->DispatchCommand(CM_FILEOPEN);
        }
        const int first = w_->ViewMidiWindow->ListBox->GetCount();
        TTestDialogs d;
        d.ExpectFile(false, small);
        w_->DispatchCommand(CM_FILEOPEN);
        const int second = w_->ViewMidiWindow->ListBox->GetCount();
        QVERIFY(second > 0 && second < first);
    }

    // A header-only format 0 file: the split question is answered No, the reader's code 2 is
    // shown, no song is made, and the listing keeps the reader's sentence as its last line.
    void openOfABadFileShowsTheCodeAndKeepsTheListing()
    {
        const std::string bad = TempPath("bad.mid");
        {
            std::ofstream f(bad, std::ios::binary);
            const unsigned char bytes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};  // format 0
            f.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
        TTestDialogs d;
        // A format 0 file: the question whether to split it, answered No, then the reader's code.
        d.ExpectFile(false, bad)
            .ExpectMessageBox(kFormat0Question, IDNO, kFormat0Caption)
            .ExpectMessageBox("ERROR CODE #2\n" + bad + ": not a format 1 MIDI file", IDOK, "ERORR READING FILE");
        w_->DispatchCommand(CM_FILEOPEN);
        QVERIFY(!w_->Song());
        QVERIFY(w_->ViewMidiWindow->ListBox->GetCount() > 0);
        // The sentence is compared exactly as the reader writes it.
        QCOMPARE(w_->ViewMidiWindow->ListBox->GetString(w_->ViewMidiWindow->ListBox->GetCount() - 1),
                 std::string("Input file does not use MIDI files nFormat 1, can't read it."));
        QVERIFY(NoSongMenus(*w_));
    }

    // A path that does not exist gives code 8, followed by the system's error text.
    void openOfAMissingFileShowsCode8()
    {
        TTestDialogs d;
        const std::string none = TempPath("none.mid");
        d.ExpectFile(false, none)
            .ExpectMessageBox("ERROR CODE #8\n" + none + ": No such file or directory", IDOK, "ERORR READING FILE");
        w_->DispatchCommand(CM_FILEOPEN);
        QVERIFY(!w_->Song());
    }

    // A file that is not a MIDI file: the code, and the sentence the command line prints.
    void openOfAGarbageFileSaysWhy()
    {
        const std::string garbage = TempPath("garbage.mid");
        // Plain text, so the file lacks the header the reader looks for first.
        std::ofstream(garbage) << "this is text, not music\n";
        TTestDialogs d;
        d.ExpectFile(false, garbage)
            .ExpectMessageBox("ERROR CODE #1\n" + garbage + ": not a MIDI file (no MThd header)", IDOK,
                              "ERORR READING FILE");
        w_->DispatchCommand(CM_FILEOPEN);
        QVERIFY(!w_->Song());
    }

    void openOfASongLongerThanTheTicksHoldIsRefused()
    {
        // One note, then eight empty text events of the largest delta: the last one stands on
        // tick 2^31 - 1, in a bar (division 30000, 90000 ticks) that would end past it.
        const std::string longFile = TempPath("long.mid");
        {
            // Each literal contains zero bytes, so its length is passed explicitly; without it the
            // std::string constructor would stop at the first zero, and operator<< writes all
            // size() bytes.
            std::string bytes("MThd\0\0\0\6\0\1\0\1\x75\x30MTrk\0\0\0\x44", 22);
            bytes += std::string("\0\x90\x3c\x64\x07\x80\x3c\x40", 8);
            for (int i = 0; i < 8; ++i)
                bytes += std::string("\xff\xff\xff\x7f\xff\x01\0", 7);
            bytes += std::string("\0\xff\x2f\0", 4);
            std::ofstream(longFile, std::ios::binary) << bytes;
        }
        TTestDialogs d;
        d.ExpectFile(false, longFile)
            .ExpectMessageBox("ERROR CODE #3\n" + longFile +
                                  ": too long: its events reach past the last whole bar before "
                                  "tick 2147483647, the longest song the program can hold; not read",
                              IDOK, "ERORR READING FILE");
        // The refused file leaves no song and the menus in the no-song state.
        w_->DispatchCommand(CM_FILEOPEN);
        QVERIFY(!w_->Song());
        QVERIFY(NoSongMenus(*w_));
    }

    // The first Save of an unnamed song asks for a name and writes the file there. Once the name
    // is known, a second Save with nothing scripted writes without showing any dialog.
    void saveOfANewSongAsksForANameThenSavesWithout()
    {
        NewSong();
        const std::string path = TempPath("new.mid");
        {
            TTestDialogs d;
            d.ExpectFile(true, path);
            w_->DispatchCommand(CM_FILESAVE);
        }
        QCOMPARE(std::string(w_->Song()->acFileName), path);
        QVERIFY(std::ifstream(path).good());
        // The song is marked changed again, so the flag going back to 0 shows that the second Save
        // did write.
        w_->Song()->SetFileModify();
        TTestDialogs none;  // the name is known: no dialog
        w_->DispatchCommand(CM_FILESAVE);
        QCOMPARE(w_->Song()->IsFileModified(), 0);
    }

    // Save of a song opened from a file writes to that path with no dialog, and the result reads
    // back with the same number of tracks.
    void saveOfASongFromAFileWritesThereWithoutADialog()
    {
        const std::string copy = TempPath("copy.mid");
        std::filesystem::copy_file(kDemo, copy, std::filesystem::copy_options::overwrite_existing);
        {
            TTestDialogs d;
            d.ExpectFile(false, copy);
            w_->DispatchCommand(CM_FILEOPEN);
        }
        const int tracks = w_->Song()->GetTracksNum();
        w_->Song()->SetFileModify();
        // With the copy removed, the size check can only pass if Save created the file anew.
        std::filesystem::remove(copy);
        {
            TTestDialogs none;
            w_->DispatchCommand(CM_FILESAVE);
        }
        QCOMPARE(w_->Song()->IsFileModified(), 0);
        QVERIFY(std::filesystem::file_size(copy) > 1000);
        TTestDialogs d;  // what was saved reads back
        d.ExpectFile(false, copy);
        w_->DispatchCommand(CM_FILEOPEN);
        QCOMPARE(w_->Song()->GetTracksNum(), tracks);
    }

    // Save as to a folder that does not exist fails with code 8 but still keeps the chosen name.
    // The next Save goes to that same path without a file dialog, and it fails the same way.
    void saveAsIntoAnUnwritablePlaceStillKeepsTheName()
    {
        NewSong();
        w_->Song()->SetFileModify();
        const std::string path = "/nonexistent-dir/x.mid";
        {
            TTestDialogs d;
            d.ExpectFile(true, path)
                .ExpectMessageBox("ERROR CODE #8\n" + path + ": cannot be created (No such file or directory)", IDOK,
                                  "ERORR SAVING FILE");
            w_->DispatchCommand(CM_FILESAVEAS);
        }
        QCOMPARE(std::string(w_->Song()->acFileName), path);
        // Nothing was written, so the song stays modified.
        QCOMPARE(w_->Song()->IsFileModified(), 1);
        TTestDialogs d;  // the next Save writes there without asking
        d.ExpectMessageBox("ERROR CODE #8\n" + path + ": cannot be created (No such file or directory)", IDOK,
                           "ERORR SAVING FILE");
        w_->DispatchCommand(CM_FILESAVE);
    }

    // The answer to "Save before closing ?": Cancel keeps the song, while No drops it. Yes saves
    // it and then closes.
    void closeOfAModifiedSongAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("cancel") << IDCANCEL << true;
        QTest::newRow("no") << IDNO << false;
        QTest::newRow("yes, saved") << IDYES << false;
    }
    void closeOfAModifiedSongAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, kept);
        NewSong();
        // Giving the song a file name lets Yes save without asking for a name; snprintf is bounded
        // by the size of the array.
        std::snprintf(w_->Song()->acFileName, sizeof w_->Song()->acFileName, "%s", TempPath("close.mid").c_str());
        w_->Song()->SetFileModify();
        TTestDialogs d;
        d.ExpectMessageBox("Save before closing ?", answer, "Song Has Been Changed ");
        w_->DispatchCommand(CM_FILECLOSE);
        QCOMPARE(w_->Song() != nullptr, kept);
        QVERIFY(kept ? SongMenusEnabled(*w_) : NoSongMenus(*w_));
        if (answer == IDYES) QVERIFY(std::ifstream(TempPath("close.mid")).good());
    }

    // Yes with a path that cannot be created: the save error is shown and Close stops, keeping the
    // song.
    void aFailedSaveBeforeClosingKeepsTheSong()
    {
        NewSong();
        std::snprintf(w_->Song()->acFileName, sizeof w_->Song()->acFileName, "/nonexistent-dir/y.mid");
        w_->Song()->SetFileModify();
        TTestDialogs d;
        d.ExpectMessageBox("Save before closing ?", IDYES, "Song Has Been Changed ")
            .ExpectMessageBox("ERROR CODE #8\n/nonexistent-dir/y.mid: cannot be created (No such file or directory)", IDOK,
                              "ERORR SAVING FILE");
        w_->DispatchCommand(CM_FILECLOSE);
        QVERIFY(w_->Song());
    }

    // Yes on a song with no name opens the save dialog; cancelling that dialog also cancels the
    // Close.
    void yesWithoutANameAsksForOne()
    {
        NewSong();
        w_->Song()->SetFileModify();
        TTestDialogs d;
        d.ExpectMessageBox("Save before closing ?", IDYES).ExpectFile(true, "", false);
        w_->DispatchCommand(CM_FILECLOSE);
        QVERIFY(w_->Song());  // the name dialog was cancelled
    }

    // While the engine reports playing, Close, New and Open each show one refusal, three in all,
    // and the song stays; Save and Save as do nothing and show nothing.
    void nothingIsGivenUpWhileTheSongPlays()
    {
        NewSong();
        TFakeEngine engine;
        engine.playing = true;
        TTestDialogs d;
        for (int i = 0; i < 3; ++i) d.ExpectMessageBox("Song is currently played", IDOK, "Cant do that");
        w_->DispatchCommand(CM_FILECLOSE);
        w_->DispatchCommand(CM_FILENEW);
        w_->DispatchCommand(CM_FILEOPEN);
        QVERIFY(w_->Song());
        QVERIFY(SongMenusEnabled(*w_));
        TTestDialogs none;  // save and save as do nothing while playing
        w_->DispatchCommand(CM_FILESAVE);
        w_->DispatchCommand(CM_FILESAVEAS);
        // Cleared before the slot ends, so cleanup sees a song that is not playing.
        engine.playing = false;
    }

    // Cancel on Exit's question leaves the window alive and the song loaded.
    void exitAsksAboutTheSongAndStaysOnCancel()
    {
        NewSong();
        w_->Song()->SetFileModify();
        TTestDialogs d;
        d.ExpectMessageBox("Save before closing ?", IDCANCEL);
        w_->DispatchCommand(CM_FILEEXIT);
        Settle();
        // Settle lets any deferred close run before the window is checked.
        QVERIFY(IsWindowAlive(w_->Handle()));
        QVERIFY(w_->Song());
    }

    // Closing the song destroys the track and bar windows and empties the listing, but the listing
    // window itself stays a live window.
    void deleteSongClosesTheEditorsButNotTheListing()
    {
        NewSong();
        // Recorder windows are placed in the TrackWindow and BarWindow slots, so Close has editor
        // windows to destroy.
        auto* track = new TRecorderWindow(w_.get(), "Tracks");
        auto* bars = new TRecorderWindow(w_.get(), "Bars");
        track->Create();
        bars->Create();
        w_->TrackWindow = track;
        w_->BarWindow = bars;
        // A line in the listing, so its emptying can be seen.
        w_->ViewMidiWindow->ListBox->AddString("x");
        w_->DispatchCommand(CM_FILECLOSE);
        Settle();
        QVERIFY(!w_->TrackWindow && !w_->BarWindow);
        QCOMPARE(w_->ViewMidiWindow->ListBox->GetCount(), 0);
        QVERIFY(TSeqWindow::IsSeqWindow(w_->ViewMidiWindow));
    }

    // A file set in StartFile before Create is opened once start-up, with its about dialog, has
    // finished.
    void theCommandLineFileIsOpenedAfterStart()
    {
        TestApplication();
        auto w = std::make_unique<TSeqWindow>("Zelmora");
        w->StartFile = kDemo;
        TTestDialogs d;
        d.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; });
        w->Create();
        Settle();
        QVERIFY(w->Song());
        QCOMPARE(std::string(w->Song()->acFileName), std::string(kDemo));
    }

    // Save as onto a symbolic link writes the song into the file the link leads to, and the
    // link stays; Save as onto a folder is refused with code 8 and the folder stays as it was.
    void saveAsOntoASymbolicLinkWritesTheLinkedFile()
    {
        NewSong();
        const std::string dir = TempPath("links");
        std::filesystem::create_directories(dir + "/folder");
        { std::ofstream(dir + "/song.mid") << "the user's old song"; }
        // The link's target is relative, so it resolves to song.mid beside the link.
        std::filesystem::create_symlink("song.mid", dir + "/link.mid");
        {
            TTestDialogs d;
            d.ExpectFile(true, dir + "/link.mid");
            w_->DispatchCommand(CM_FILESAVEAS);
        }
        // The link itself survives the save.
        QVERIFY(std::filesystem::is_symlink(dir + "/link.mid"));
        std::ifstream in(dir + "/song.mid", std::ios::binary);
        std::string head(4, '\0');
        in.read(head.data(), 4);
        // The target now begins with a MIDI header, so the song was written through the link.
        QCOMPARE(head, std::string("MThd"));
        {
            TTestDialogs d;
            d.ExpectFile(true, dir + "/folder").ExpectMessageBox("ERROR CODE #8\n" + dir + "/folder: not written: it is a folder, not a file; nothing was changed",
                                  IDOK, "ERORR SAVING FILE");
            w_->DispatchCommand(CM_FILESAVEAS);
        }
        // The refused folder still exists and is still empty.
        QVERIFY(std::filesystem::is_directory(dir + "/folder"));
        QVERIFY(std::filesystem::is_empty(dir + "/folder"));
    }

    // The line a signal's end prints names the song whose changes are lost.
    void theSignalsLineNamesTheSong()
    {
        // Unmodified, the line is empty. A changed unnamed song is called new and never saved, a
        // song name is shown in quotes, and with a file name the path is given along with "since
        // it was last saved".
        NewSong();
        TSong* s = w_->Song();
        QCOMPARE(UnsavedChangesLine(s, SIGTERM), std::string());
        s->SetFileModify();
        QCOMPARE(UnsavedChangesLine(s, SIGTERM),
                 std::string("zelmora: ended by a signal (Terminated); the changes to the new song (never saved) are "
                             "not saved."));
        s->SetName("Waltz");
        QCOMPARE(UnsavedChangesLine(s, SIGINT),
                 std::string("zelmora: ended by a signal (Interrupt); the changes to the new song \"Waltz\" (never "
                             "saved) are not saved."));
        std::snprintf(s->acFileName, sizeof s->acFileName, "%s", "/home/user/waltz.mid");
        QCOMPARE(UnsavedChangesLine(s, SIGTERM),
                 std::string("zelmora: ended by a signal (Terminated); the changes to the song /home/user/waltz.mid "
                             "since it was last saved are not saved."));
    }
};

int main(int argc, char** argv)
{
    // The empty device set is installed before the application starts and removed only after it
    // has ended.
    mm::MidiDevices devices;  // none: the file commands need no device
    mm::SetDevices(&devices);
    TestApplication();
    FileCommandsTest t;
    const int status = QTest::qExec(&t, argc, argv);
    EndTestApplication();
    mm::SetDevices(nullptr);
    return status;
}

#include "app_file_tests.moc"
