// The main window: its state right after start (greyed menus, About once, the Devices menu and
// its default selections), the device commands, F2 and Display Tape, View Midi File and the
// listing windows, Help, the bitmap button.
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app_test_support.h"
#include "frame/about.h"
#include "frame/bitbutton.h"
#include "mm/devices.h"
#include "mm/test_devices.h"
#include "newres.h"
#include "frame/paths.h"
#include <fstream>
#include "songcore/songcore.h"
#include "frame/tape.h"
#include "ui/dc.h"
#include "ui/help.h"
#include "frame/viewmidi.h"

// Each slot gets a fresh main window from init, and cleanup destroys it before the next one; the
// device menus checked here come from the mapper, outputs and inputs that main installs before the
// run.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeqWindow> w_;

    // Renders each pop-up item as "id text", with " *" appended when it is checked, so a whole
    // menu compares as one vector; the third input, for instance, reads "802 In 3 *".
    std::vector<std::string> Items(TMenu m)
    {
        std::vector<std::string> out;
        for (int i = 0; i < m.GetItemCount(); ++i)
            out.push_back(std::to_string(m.GetItemId(i)) + " " + m.GetItemText(i) + (m.IsPositionChecked(i) ? " *" : ""));
        return out;
    }

private slots:
    void initTestCase()
    {
        TestApplication();
    }
    void init() { w_ = MakeMainWindow(); }
    void cleanup()
    {
        w_.reset();
        QTest::qWait(1);
    }

    void startsWithTheSongMenusGreyedAndAboutShownOnce()
    {
        QCOMPARE(w_->GetCaption(), std::string("Zelmora"));
        QCOMPARE(w_->GetClassName(), std::string("SEQ:MAIN"));
        QVERIFY(w_->Song() == nullptr);
        TMenu bar = w_->GetMenu();
        QCOMPARE(bar.GetItemCount(), 8);
        QCOMPARE(bar.GetSubMenu(7).GetTitle(), std::string("&Help"));
        // 800, 810 and 820 are the first items of the Input, Monitor and Output pop-ups; with no
        // song they stay enabled while every song command is greyed.
        for (int id : {CM_FILENEW, CM_FILEOPEN, CM_FILEEXIT, CM_HELPINDEX, CM_HELPABOUT, 800, 810, 820})
            QVERIFY2(bar.IsCommandEnabled(id), std::to_string(id).c_str());
        for (int id : {CM_FILESAVE, CM_FILESAVEAS, CM_FILECLOSE, CM_DISPLAYSONG, CM_DISPLAYTRACKS, CM_DISPLAYBARS,
                       CM_DISPLAYNOTES, CM_DISPLAYTAPE, CM_CONTROLMIXER, CM_APPENDTRACK, CM_MERGETRACK, CM_EDITCUT,
                       CM_EDITINSERTEMPTY, CM_MODEINSERT, CM_MODEMERGE, CM_VIEWMIDIFILE})
            QVERIFY2(!bar.IsCommandEnabled(id), std::to_string(id).c_str());
        QVERIFY(bar.IsCommandChecked(CM_MODEINSERT));
        // The About dialog came once (MakeMainWindow answered it); nothing more is pending.
        TTestDialogs none;
        // Settle runs while none is in scope, so any dialog raised now meets a TTestDialogs that
        // expects nothing.
        Settle();
        // Tape panel visible, listing window hidden.
        QVERIFY(w_->TapeDialog->IsVisible());
        QCOMPARE(w_->TapeDialog->Clock->GetText(), std::string("1:1:0"));
        QVERIFY(!w_->ViewMidiWindow->IsVisible());
    }

    void devicesMenuListsMapperFirstAndChecksTheDefaults()
    {
        TMenu bar = w_->GetMenu();
        TMenu dev = bar.GetSubMenu(MENU_DEVICES);
        QCOMPARE(dev.GetSubMenu(0).GetTitle(), std::string("&Input"));
        QCOMPARE(dev.GetSubMenu(1).GetTitle(), std::string("&Monitor"));
        QCOMPARE(dev.GetSubMenu(2).GetTitle(), std::string("&Output"));
        // The computer keyboard comes after the ports, never the default.
        QCOMPARE(Items(dev.GetSubMenu(0)),
                 (std::vector<std::string>{"800 In 1", "801 In 2", "802 In 3 *", "803 Computer keyboard"}));
        QCOMPARE(Items(dev.GetSubMenu(1)),
                 (std::vector<std::string>{"810 &None *", "811 Synth", "812 Out A", "813 Out B"}));
        QCOMPARE(Items(dev.GetSubMenu(2)), (std::vector<std::string>{"820 Synth *", "821 Out A", "822 Out B"}));
        // The selections are indices into their pop-ups: output 0 is Synth, input 2 is In 3,
        // monitor 0 is None.
        QCOMPARE(int(w_->wDeviceOut), 0);
        QCOMPARE(int(w_->wDeviceInp), 2);
        QCOMPARE(int(w_->wDeviceMon), 0);
    }

    void deviceCommandsMoveTheCheckMark()
    {
        TMenu bar = w_->GetMenu();
        // id is the command sent, group picks the entry of sel (0 input, 1 monitor, 2 output),
        // value is the index it must then hold, and oldId is the item that must lose its check.
        struct Case { int id; int group; int value; int oldId; };
        // The cases run in order and the last depends on the one before it. {813, 1, 3, 810} picks
        // Out B, the fourth Monitor item, so wDeviceMon becomes 3 and None loses its mark; {820,
        // 2, 0, 822} undoes the previous case's choice of Out B.
        const Case cases[] = {{800, 0, 0, 802}, {813, 1, 3, 810}, {822, 2, 2, 820}, {820, 2, 0, 822}};
        for (const Case& c : cases) {
            w_->DispatchCommand(c.id);
            // The selections are read again after each dispatch, in the same order that group
            // indexes.
            const std::uint16_t sel[] = {w_->wDeviceInp, w_->wDeviceMon, w_->wDeviceOut};
            QCOMPARE(int(sel[c.group]), c.value);
            // bar was taken once before the loop, so these checks see marks set by later commands
            // through the same handle.
            QVERIFY(bar.IsCommandChecked(c.id));
            QVERIFY(!bar.IsCommandChecked(c.oldId));
        }
    }

    void f2BringsTheTapeToTheTopOnlyWithASong()
    {
        // A second child window is brought to the top so the tape panel is not already active, and
        // any change made by F2 shows in activeSubWindow.
        auto* other = new TRecorderWindow(w_.get(), "other");
        other->Create();
        other->BringToTop();
        QMdiArea* area = w_->MdiArea();
        w_->Frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w_->Frame()));
        QCOMPARE(area->activeSubWindow(), other->Frame());
        QTest::keyClick(w_->Frame(), Qt::Key_F2);
        QCOMPARE(area->activeSubWindow(), other->Frame());  // greyed: the key does nothing
        // F2 moves the tape panel to the front only after a song exists and the menus have been
        // enabled.
        MakeSong(*w_, 96, 3, 4);
        w_->EnableAllMenu();
        QTest::keyClick(w_->Frame(), Qt::Key_F2);
        QCOMPARE(area->activeSubWindow(), w_->TapeDialog->Frame());
        // The song made here is deleted and the pointer nulled, so cleanup resets a window with no
        // song.
        delete w_->spSong;
        w_->spSong = nullptr;
    }

    void viewMidiFileShowsTheHiddenListingWithItsLines()
    {
        TViewMidiWindow* v = w_->ViewMidiWindow;
        v->ListBox->AddString("line one");
        v->ListBox->AddString("line two");
        w_->DispatchCommand(CM_VIEWMIDIFILE);
        QVERIFY(v->IsVisible());
        // Closing only hides the listing: v stays valid, and a second View Midi File shows the
        // same two lines again.
        v->CloseWindow();
        QVERIFY(!v->IsVisible());
        QVERIFY(TSeqWindow::IsSeqWindow(v));
        w_->DispatchCommand(CM_VIEWMIDIFILE);
        QVERIFY(v->IsVisible());
        QCOMPARE(v->ListBox->GetCount(), 2);
        QCOMPARE(v->ListBox->GetString(1), std::string("line two"));
    }

    void listingFillsItsClientAfterAResize()
    {
        TViewMidiWindow* v = w_->ViewMidiWindow;
        v->Show(true);
        QCOMPARE(v->GetCaption(), std::string("view MIDI file"));
        // After the move and resize, the list box must cover the whole client area from its
        // origin, e.g. {0, 0, c.w, c.h}.
        v->MoveWindow(10, 10, 420, 260);
        Settle();
        const TRect c = v->GetClientRect();
        QCOMPARE(v->ListBox->GetWindowRect(), (TRect{0, 0, c.w, c.h}));
    }

    void printAllIsMadeOnceAndKeptWhenClosed()
    {
        // The first command creates the print-all window; the second must return the same object.
        w_->DispatchCommand(CM_VIEWPRINTALL);
        TPrintAllWindow* p = w_->PrintAllWindow.Get();
        QVERIFY(p != nullptr);
        QCOMPARE(p->GetCaption(), std::string("print all"));
        // A line added by hand shows that reopening refills the list: with no song it comes back
        // empty, not holding "stale".
        p->ListBox->AddString("stale");
        p->CloseWindow();
        QVERIFY(!p->IsVisible());
        // The same window comes back, with the listing of the song as it is now (no song:
        // no lines).
        w_->DispatchCommand(CM_VIEWPRINTALL);
        QCOMPARE(w_->PrintAllWindow.Get(), p);
        QVERIFY(p->IsVisible());
        QCOMPARE(p->ListBox->GetCount(), 0);
    }

    void helpIndexOpensOurHelpFile()
    {
        TTestDialogs none;
        w_->DispatchCommand(CM_HELPINDEX);
        QVERIFY(HelpViewer() != nullptr);
        QVERIFY(HelpViewer()->isVisible());
        CloseHelp();
    }

    void instrumentListIsFoundInTheStartDirectoryFirst()
    {
        // The start directory is empty at first, so the program's own list is found; once a
        // zelmora.txt is written there, that file wins.
        const std::string dir = TempPath("start");
        QDir().mkpath(QString::fromStdString(dir));
        QCOMPARE(FindInstrumentList(dir), std::string(ZELMORA_TEST_RESOURCES "/zelmora.txt"));
        std::ofstream(dir + "/zelmora.txt") << "000  Mine\n";
        QCOMPARE(FindInstrumentList(dir), dir + "/zelmora.txt");
        // The program's list: 128 General MIDI names after a 5-character prefix.
        std::ifstream in(ZELMORA_TEST_RESOURCES "/zelmora.txt");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        QCOMPARE(lines.size(), size_t(128));
        QCOMPARE(lines[0].substr(5), std::string("Acoustic Grand Piano"));
        QCOMPARE(lines[127].substr(5), std::string("Gunshot"));
        // Each line must hold more than the 5-character prefix and at most 32 characters.
        for (const std::string& l : lines) QVERIFY(l.size() > 5 && l.size() <= 32);
    }

    void helpAboutRunsTheAboutDialog()
    {
        TTestDialogs dialogs;
        std::string caption;
        bool referenced = false, controls = false;
        // The callback inspects the live dialog and returns IDOK as the dialog's result.
        dialogs.ExpectDialog("ABOUT_DIALOG", [&](TDialog& d) {
            caption = d.GetCaption();
            referenced = static_cast<TDialog*>(w_->AboutDialog) == &d;
            controls = d.ChildWithId(IDC_ABOUT_PICTURE) && d.ChildWithId(IDC_ABOUT_ICON) && d.ChildWithId(IDC_ABOUT_OK);
            return IDOK;
        });
        w_->DispatchCommand(CM_HELPABOUT);
        QCOMPARE(caption, std::string("About ZELMORA"));
        QVERIFY(referenced);
        QVERIFY(controls);
        // Once the dialog has closed, the window no longer holds a pointer to it.
        QVERIFY(w_->AboutDialog == nullptr);
    }
};

// The bitmap button on a plain frame window.
class BitButtonTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeqWindow> w_;

    static TColor Pixel(TBitButton* b, int x, int y)
    {
        TDC dc(b->Surface());
        return dc.GetPixel(x, y);
    }

private slots:
    void init() { w_ = MakeMainWindow(); }
    void cleanup() { w_.reset(); QTest::qWait(1); }

    void statesOutsideTheRangeChangeNothing()
    {
        // The final argument asks for 2 states and the button starts in state 1; 0 and 3 fall
        // outside 1..2 and are ignored, while 2 is taken.
        auto* b = new TBitButton(w_->TapeDialog, 300, "x", 0, 0, 20, 16, false, 2);
        QCOMPARE(b->GetState(), 1);
        b->SetState(0);
        QCOMPARE(b->GetState(), 1);
        b->SetState(3);
        QCOMPARE(b->GetState(), 1);
        b->SetState(2);
        QCOMPARE(b->GetState(), 2);
        // A request for 7 states yields a button with 3.
        QCOMPARE(TBitButton(w_->TapeDialog, 301, "", 0, 0, 4, 4, false, 7).GetStatesNum(), 3);
    }

    void defaultPicturesAreBlackUpAndFramedWhiteDown()
    {
        auto* b = new TBitButton(w_->TapeDialog, 300, "", 0, 0, 20, 16, false, 1);
        b->Create();
        // Each picture is drawn into a separate 20×16 bitmap, the same size as the button, and its
        // pixels are read back from there.
        TDC dc(TBitmap::Create(20, 16));
        b->DrawButton(dc, false);
        QCOMPARE(dc.GetPixel(10, 8), kBlack);
        QCOMPARE(dc.GetPixel(0, 0), kBlack);
        b->DrawButton(dc, true);
        QCOMPARE(dc.GetPixel(10, 8), kWhite);
        QCOMPARE(dc.GetPixel(0, 0), kBlack);  // the frame, 2 pixels wide
        QCOMPARE(dc.GetPixel(1, 8), kBlack);
        QCOMPARE(dc.GetPixel(2, 8), kWhite);
    }

    void aStateWithTheDownPictureTwiceLooksPressedAlways()
    {
        auto* b = new TBitButton(w_->TapeDialog, 300, "", 0, 0, 20, 16, false, 2);
        b->Create();
        TBitmap up = TBitmap::Create(20, 16), down = TBitmap::Create(20, 16);
        TDC(up).PatBlt(0, 0, 20, 16, TRop::Whiteness);
        TDC(down).FillRect({0, 0, 20, 16}, TBrush{RGB(200, 0, 0)});
        // The second index selects the up (0) or down (1) picture of a state; state 2 gets the red
        // down picture for both.
        b->SetBM(1, 0, up);
        b->SetBM(1, 1, down);
        b->SetBM(2, 0, down);
        b->SetBM(2, 1, down);
        TDC dc(TBitmap::Create(20, 16));
        b->DrawButton(dc, false);
        QCOMPARE(dc.GetPixel(5, 5), kWhite);
        b->SetState(2);
        for (bool pressed : {false, true}) {
            b->DrawButton(dc, pressed);
            QCOMPARE(dc.GetPixel(5, 5), RGB(200, 0, 0));
        }
    }
};

// Both test objects share one device set and one application; their statuses are ORed, so the
// result is nonzero if either run fails.
int main(int argc, char** argv)
{
    // A mapper, two outputs and three inputs.
    mm::MidiDevices devices;
    // The mapper is listed first among the outputs and follows None in the Monitor menu.
    devices.SetMapper(std::make_unique<mm::MemoryOutputDevice>("Synth"));
    devices.AddOutput(std::make_unique<mm::MemoryOutputDevice>("Out A"));
    devices.AddOutput(std::make_unique<mm::MemoryOutputDevice>("Out B"));
    // Of these three inputs, the third is the one checked by default.
    for (const char* n : {"In 1", "In 2", "In 3"}) devices.AddInput(std::make_unique<mm::ManualInputDevice>(n));
    mm::SetDevices(&devices);
    TestApplication();
    int status = 0;
    {
        MainWindowTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        BitButtonTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    EndTestApplication();
    mm::SetDevices(nullptr);
    return status;
}

#include "app_main_tests.moc"
