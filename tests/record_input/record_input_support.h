#pragma once
// Shared by the recording-input window tests: the main window counting recorded notes, real key
// presses and releases (auto-repeat too), the tape panel's buttons, the notes of a track and
// the note messages in the "Capture" file.
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <regex>

#include "app.h"
#include "app_test_support.h"
#include "editors/history/song_edit.h"
#include "editors/notes/note_menu.h"
#include "editors/notes/note_open.h"
#include "editors/notes/note_view.h"
#include "mm/devices.h"
#include "mm/keyboard_input.h"
#include "newres.h"
#include "notes_test_support.h"
#include "songcore/songcore.h"
#include "songcore/track_notes.h"
#include "frame/tape.h"
#include "ui/key_hook.h"
#include "ui/menu.h"

namespace recinput {
inline std::string Capture() { return TempPath("capture.txt"); }

// The note-ons (status 9n) and note-offs (8n, or 9n with velocity 0) in the capture file, as
// "on 3C" / "off 3C", in order.
inline std::vector<std::string> CapturedNotes()
{
    std::vector<std::string> got;
    std::ifstream in(Capture());
    static const std::regex note(R"(^\d+ ([89])[0-9A-Fa-f] ([0-9A-Fa-f]{2}) ([0-9A-Fa-f]{2}))");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, note)) continue;
        std::string pitch = m[2].str();
        for (char& c : pitch) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const bool on = m[1].str() == "9" && m[3].str() != "00";
        got.push_back((on ? "on " : "off ") + pitch);
    }
    return got;
}

// The main window, counting the recorded notes it passes on.
class TRecMain : public TNotesMain {
public:
    const TMessageMap& MessageMap() const override
    {
        static const TMessageMap map = TMessageMap(&TNotesMain::MessageMap()).Message(PM_RECORDNOTE, &TRecMain::Recorded);
        return map;
    }
    void Recorded(TMessage& m)
    {
        ++recorded;
        PMRecordNote(m);
    }
    int recorded = 0;
};

inline std::unique_ptr<TRecMain> MainWindow()
{
    TestApplication();
    auto w = std::make_unique<TRecMain>();
    {
        TTestDialogs dialogs;
        dialogs.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; });
        if (!w->Create()) QTest::qFail("main window not created", __FILE__, __LINE__);
        Settle();
    }
    w->Frame()->activateWindow();
    (void)QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }, 5000);
    return w;
}

// The widget a key goes to: the one with the focus, else the active window.
inline QWidget* KeyTarget()
{
    QWidget* t = QApplication::focusWidget();
    return t ? t : QApplication::activeWindow();
}

// A real key press or release as the platform delivers it (autoRepeat: made by the key's
// auto-repeat).
inline void Key(Qt::Key key, bool press, bool autoRepeat = false)
{
    QWidget* t = KeyTarget();
    QVERIFY(t);
    const QString text = key < 0x7f ? QString(QChar(key)).toLower() : QString();
    QTest::simulateEvent(t, press, key, Qt::NoModifier, text, autoRepeat);
}

inline void Strike(Qt::Key key)
{
    Key(key, true);
    Key(key, false);
}

inline void ClickTape(TSeqWindow& w, int id)
{
    TWindow* b = w.TapeDialog->ChildWithId(id);
    QVERIFY(b);
    QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, b->Widget()->rect().center());
}

inline int CommandOfInput(const std::string& name)
{
    const int id = mm::Devices().FindInput(name);
    return id >= 0 ? DeviceCommand(TDeviceGroup::Input, static_cast<std::uint16_t>(id)) : -1;
}

// Recording on the computer keyboard (monitor "Capture") into a song of 4 bars; returns once
// it runs.
inline void StartKeyboardRecording(TNotesMain& w)
{
    MakeSong(w, 96, 4, 4);
    w.DispatchCommand(CommandOfInput(mm::kComputerKeyboardName));
    w.DispatchCommand(DeviceCommand(TDeviceGroup::Monitor, 2));  // Capture
    QVERIFY(w.KeyboardChosen());
    ClickTape(w, IDC_TAPE_RECORD);
    QTRY_VERIFY_WITH_TIMEOUT(w.Song()->IsRecording() && w.Song()->IsPlaying() && mm::ComputerKeyboardListening(), 20000);
    // Keys go to the main window again (the recording's note window took the focus).
    w.Frame()->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() != nullptr);
}

inline void StopRecording(TNotesMain& w)
{
    ClickTape(w, IDC_TAPE_STOP);
    QTRY_VERIFY_WITH_TIMEOUT(!w.Song()->IsRecording() && !w.Song()->IsPlaying(), 20000);
    Settle();
}

inline std::vector<TNoteData> NotesOf(const TTrack* t, bool skipMarkers = true)
{
    std::vector<TNoteData> out;
    if (!t) return out;
    for (const TNoteAt& n : TrackNotes(*t))
        if (!skipMarkers || n.data.duration > 1) out.push_back(n.data);  // MakeSong's one-tick note keeps the bars
    return out;
}

inline std::vector<int> Pitches(const std::vector<TNoteData>& notes)
{
    std::vector<int> p;
    for (const TNoteData& n : notes) p.push_back(n.pitch);
    return p;
}

inline void RemoveCapture() { std::remove(Capture().c_str()); }
}  // namespace recinput
using namespace recinput;
