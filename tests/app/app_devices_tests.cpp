// The Devices menu on machines with many ports and on a machine with none, the tape panel's Play
// and Record without a device, and the liveness question about a window that is gone.
#include <QAction>
#include <set>

#include "app_test_support.h"
#include "frame/device_menu.h"
#include "frame/device_problems.h"
#include "frame/tape.h"
#include "mm/devices.h"
#include "mm/test_devices.h"
#include "newres.h"

namespace {

constexpr int kPorts = 30;  // ALSA and JACK machines commonly show ten to thirty

// Clicks a button of the tape panel with the mouse.
void ClickTape(TSeqWindow& w, int id)
{
    TWindow* b = w.TapeDialog->ChildWithId(id);
    QVERIFY(b && b->Widget());
    QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, b->Widget()->rect().center());
    Settle();
}

}  // namespace

class ManyDevicesTest : public QObject {
    Q_OBJECT

    mm::MidiDevices devices_;
    std::unique_ptr<TSeqWindow> w_;

private slots:
    void initTestCase()
    {
        devices_.SetMapper(std::make_unique<mm::MemoryOutputDevice>("Synth"));
        for (int k = 0; k < kPorts; ++k) {
            devices_.AddOutput(std::make_unique<mm::MemoryOutputDevice>("Out " + std::to_string(k)));
            devices_.AddInput(std::make_unique<mm::ManualInputDevice>("In " + std::to_string(k)));
        }
        mm::SetDevices(&devices_);
        w_ = MakeMainWindow();
    }
    void cleanupTestCase()
    {
        w_.reset();
        QTest::qWait(1);
        mm::SetDevices(nullptr);
    }

    void everyItemHasItsOwnIdAndTheFirstIdsStay()
    {
        TMenu dev = w_->GetMenu().GetSubMenu(MENU_DEVICES);
        std::set<int> ids;
        int items = 0;
        for (int g = 0; g < 3; ++g) {
            TMenu pop = dev.GetSubMenu(g);
            for (int i = 0; i < pop.GetItemCount(); ++i, ++items) ids.insert(pop.GetItemId(i));
        }
        // The inputs, then the computer keyboard; the monitors; the outputs.
        QCOMPARE(items, (kPorts + 1) + (kPorts + 2) + (kPorts + 1));
        QCOMPARE(dev.GetSubMenu(0).GetItemText(kPorts), std::string("Computer keyboard"));
        QCOMPARE(int(ids.size()), items);
        // The ids of the first values are those of a machine with few devices.
        QCOMPARE(dev.GetSubMenu(0).GetItemId(3), 803);
        QCOMPARE(dev.GetSubMenu(1).GetItemId(0), 810);
        QCOMPARE(dev.GetSubMenu(1).GetItemId(4), 814);
        QCOMPARE(dev.GetSubMenu(2).GetItemId(0), 820);
        QCOMPARE(dev.GetSubMenu(2).GetItemId(9), 829);
        QCOMPARE(dev.GetSubMenu(0).GetItemText(kPorts - 1), "In " + std::to_string(kPorts - 1));
        QVERIFY(w_->GetMenu().IsCommandChecked(DeviceCommand(TDeviceGroup::Input, kPorts - 1)));
    }

    void choosingAnyItemSelectsItsDevice()
    {
        TMenu bar = w_->GetMenu();
        TMenu dev = bar.GetSubMenu(MENU_DEVICES);
        const std::uint16_t* selection[] = {&w_->wDeviceInp, &w_->wDeviceMon, &w_->wDeviceOut};
        for (int g = 0; g < 3; ++g) {
            TMenu pop = dev.GetSubMenu(g);
            for (int i = 0; i < pop.GetItemCount(); ++i) {
                const int id = pop.GetItemId(i);
                bar.FindCommand(id)->trigger();  // as the menu does when the item is chosen
                QCOMPARE(int(*selection[g]), i);
                for (int j = 0; j < pop.GetItemCount(); ++j)
                    QVERIFY2(pop.IsPositionChecked(j) == (j == i), (std::to_string(id) + " " + std::to_string(j)).c_str());
            }
        }
    }
};

class NoDevicesTest : public QObject {
    Q_OBJECT

    mm::MidiDevices none_;
    std::unique_ptr<TSeqWindow> w_;

private slots:
    void init()
    {
        mm::SetDevices(&none_);
        w_ = MakeMainWindow();
    }
    void cleanup()
    {
        delete w_->spSong;
        w_->spSong = nullptr;
        w_.reset();
        QTest::qWait(1);
        mm::SetDevices(nullptr);
    }

    void theEmptyPopupsSayThatNothingWasFound()
    {
        TMenu dev = w_->GetMenu().GetSubMenu(MENU_DEVICES);
        struct Case { int pos; const char* text; };
        for (const Case& c : {Case{0, "(no MIDI input found)"}, Case{2, "(no MIDI output found)"}}) {
            TMenu pop = dev.GetSubMenu(c.pos);
            // Without ports the Input pop-up still offers the computer keyboard, not chosen.
            QCOMPARE(pop.GetItemCount(), c.pos == 0 ? 2 : 1);
            QCOMPARE(pop.GetItemText(0), std::string(c.text));
            QVERIFY(!pop.IsPositionEnabled(0));
            if (c.pos == 0) {
                QCOMPARE(pop.GetItemText(1), std::string("Computer keyboard"));
                QVERIFY(!pop.IsPositionChecked(1));
            }
        }
        QCOMPARE(dev.GetSubMenu(1).GetItemText(0), std::string("&None"));
    }

    void playAndRecordSayWhyNothingHappens()
    {
        MakeSong(*w_, 96, 4, 2);
        w_->EnableAllMenu();
        TTestDialogs dialogs;
        // Then why, as zelmora --devices says it (app_synth_tests checks the reasons).
        dialogs.ExpectMessageBox(
            "No MIDI output was found, so the song cannot be played. The built-in synth needs a SoundFont and "
            "an audio output: start a sound server or a JACK server, or set ZELMORA_AUDIO_WAV to play into a "
            "file, then start Zelmora again.\n\nWhy: " + NoDevicesReason() + ".",
            IDOK, "Zelmora");
        ClickTape(*w_, IDC_TAPE_PLAY);
        QVERIFY(QTest::qWaitFor([&] { return dialogs.Pending() == 0; }, 10000));
        dialogs.ExpectMessageBox(
            "No MIDI input was found, so nothing can be recorded. Connect a MIDI keyboard, or start the ALSA "
            "sequencer or a JACK server, then start Zelmora again.",
            IDOK, "Zelmora");
        ClickTape(*w_, IDC_TAPE_RECORD);
        QVERIFY(QTest::qWaitFor([&] { return dialogs.Pending() == 0; }, 10000));
        QVERIFY(!SongEngine().IsPlaying(*w_->Song()));
        QVERIFY(!SongEngine().IsRecording(*w_->Song()));
        QCOMPARE(w_->Song()->GetTracksNum(), 1);
    }
};

class WindowLivenessTest : public QObject {
    Q_OBJECT

private slots:
    // IsSeqWindow on a window that was closed and deleted must not read the deleted object
    // (AddressSanitizer reports a use after free if it does).
    void aDeletedWindowIsNotAliveAndIsNotRead()
    {
        mm::MidiDevices none;
        mm::SetDevices(&none);
        {
            std::unique_ptr<TSeqWindow> w = MakeMainWindow();
            auto* child = new TRecorderWindow(w.get(), "child");
            QVERIFY(child->Create());
            QVERIFY(TSeqWindow::IsSeqWindow(child));
            const QPointer<QWidget> frame = child->Frame();
            child->CloseWindow();
            QVERIFY(!TSeqWindow::IsSeqWindow(child));  // the handle died at once
            QTRY_VERIFY_WITH_TIMEOUT(frame.isNull(), 10000);  // the object and its widgets are deleted
            QVERIFY(!TSeqWindow::IsSeqWindow(child));
            QVERIFY(!TSeqWindow::IsSeqWindow(nullptr));
            QVERIFY(TSeqWindow::IsSeqWindow(w.get()));
        }
        QTest::qWait(1);
        mm::SetDevices(nullptr);
    }
};

int main(int argc, char** argv)
{
    TestApplication();
    int status = 0;
    {
        ManyDevicesTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        NoDevicesTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        WindowLivenessTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    EndTestApplication();
    return status;
}

#include "app_devices_tests.moc"
