// Devices > Send Clock in the window program, used as a person uses it (Alt+E opens Devices, a
// mouse click opens Send Clock and ticks a port), with the real engine and the virtual outputs
// "Capture" and "Loopback": the tick is kept in the settings by name and shown again at the next
// start, the song played to Loopback sends Start, the clocks and Stop to Capture, and a second
// click unticks it.
#include <QMenu>

#include "record_input_support.h"
#include "frame/settings.h"

namespace {
QMenu* PopupTitled(TSeqWindow& w, const QString& title)
{
    for (QMenu* m : w.Frame()->findChildren<QMenu*>())
        if (m->title() == title) return m;
    return nullptr;
}

QAction* ActionTitled(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// Opens Devices with Alt+E, then Send Clock with a click, then clicks the port's item.
void ClickSendClock(TSeqWindow& w, const QString& port)
{
    QMenu* devices = PopupTitled(w, "D&evices");
    QVERIFY(devices);
    w.Frame()->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() != nullptr);
    QTest::keyClick(w.Frame(), Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(devices->isVisible(), 5000);
    QAction* send = ActionTitled(devices, "Send &Clock");
    QVERIFY(send && send->menu());
    QMenu* clock = send->menu();
    QTest::mouseClick(devices, Qt::LeftButton, {}, devices->actionGeometry(send).center());
    QTRY_VERIFY_WITH_TIMEOUT(clock->isVisible(), 5000);
    QAction* item = ActionTitled(clock, port);
    QVERIFY(item);
    QTest::mouseClick(clock, Qt::LeftButton, {}, clock->actionGeometry(item).center());
    QTRY_VERIFY_WITH_TIMEOUT(!devices->isVisible(), 5000);
    Settle();
}

bool Ticked(TSeqWindow& w, const std::string& port)
{
    const int id = mm::Devices().FindOutput(port);
    return id >= 0 && w.GetMenu().IsCommandChecked(CM_CLOCKOUT + id);
}

// The system real-time messages in the capture file, runs of clocks counted: "FA", "24 F8", ...
std::vector<std::string> CapturedTransport()
{
    std::vector<std::string> got;
    std::ifstream in(Capture());
    int clocks = 0;
    for (std::string line; std::getline(in, line);) {
        const std::string bytes = line.substr(line.find(' ') + 1);
        if (bytes == "F8") {
            ++clocks;
            continue;
        }
        if (clocks) got.push_back(std::to_string(clocks) + " F8");
        clocks = 0;
        if (bytes[0] == 'F') got.push_back(bytes);
    }
    if (clocks) got.push_back(std::to_string(clocks) + " F8");
    return got;
}
}  // namespace

class ClockOutTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        std::remove(SettingsPath().c_str());
        RemoveCapture();
    }

    void aTickedPortGetsTheClockAndIsRemembered()
    {
        {
            auto w = MainWindow();
            QVERIFY(!Ticked(*w, "Capture"));
            QVERIFY(!Ticked(*w, "Loopback"));
            ClickSendClock(*w, "Capture");
            QVERIFY(Ticked(*w, "Capture"));
            QCOMPARE(ReadSettings(SettingsPath()).settings.clockOut, std::vector<std::string>{"Capture"});
            // The song plays to Loopback: Capture gets only the clock. One bar of 4/4 at 120 a
            // minute: Start, clocks 0 .. 96 (the last at the bar's end), Stop.
            MakeSong(*w, 96, 4, 1);
            const int loop = mm::Devices().FindOutput("Loopback");
            QVERIFY(loop >= 0);
            w->DispatchCommand(DeviceCommand(TDeviceGroup::Output, static_cast<std::uint16_t>(loop + 1)));
            ClickTape(*w, IDC_TAPE_PLAY);
            QTRY_VERIFY_WITH_TIMEOUT(w->Song()->IsPlaying(), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(!w->Song()->IsPlaying(), 20000);
            QTRY_COMPARE_WITH_TIMEOUT(CapturedTransport(), (std::vector<std::string>{"FA", "97 F8", "FC"}), 20000);
            w->Song()->ClearFileModify();
        }
        // The next start shows the tick again; a second click takes it away.
        auto w = MainWindow();
        QVERIFY(Ticked(*w, "Capture"));
        ClickSendClock(*w, "Capture");
        QVERIFY(!Ticked(*w, "Capture"));
        QVERIFY(ReadSettings(SettingsPath()).settings.clockOut.empty());
    }
};

int main(int argc, char** argv)
{
    setenv("ZELMORA_SOUNDFONT", "/nonexistent.sf2", 1);
    setenv("ZELMORA_MIDI_CAPTURE", Capture().c_str(), 1);
    setenv("ZELMORA_MIDI_LOOPBACK", "1", 1);
    unsetenv("ZELMORA_MIDI_REPLAY");
    unsetenv("ZELMORA_AUDIO_WAV");
    TestApplication();
    ClockOutTest t;
    const int status = QTest::qExec(&t, argc, argv);
    EndTestApplication();
    mm::ReleaseSystemDevices();
    return status;
}

#include "clock_out_window_tests.moc"
