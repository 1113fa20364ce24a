/*
 * Builds the fixtures the window tests share: one application object created on first use and kept
 * until EndTestApplication deletes it, scripted dialogs that turn unexpected or unanswered dialogs
 * into test failures, a child window that logs messages, and a fake engine that installs itself as
 * the song engine while it lives. MakeMainWindow creates the application first, removes saved
 * settings, answers the About dialog during Create and then settles the queues. MakeSong hangs a
 * one-track song on such a window. ShortSong assembles a one-track Standard MIDI File in memory.
 */
#include "app_test_support.h"

#include <cstdio>

#include <QTemporaryDir>
#include <cstdlib>

#include "frame/seq_app.h"
#include "songcore/songcore.h"
#include "ui/dialog.h"

TTestDialogs::TTestDialogs()
    : TScriptedDialogProvider([](const std::string& what) { QTest::qFail(what.c_str(), __FILE__, __LINE__); })
{
}

TTestDialogs::~TTestDialogs()
{
    // The destructor runs at the end of the scope that scripted the dialogs, so any expectation
    // still pending there fails the test.
    if (Pending() != 0) QTest::qFail("scripted dialogs left unanswered", __FILE__, __LINE__);
}

namespace {
TSeqApplication* app = nullptr;
}

TApplication& TestApplication()
{
    // Static so they stay valid for as long as the application object that receives them.
    static int argc = 1;
    static char name[] = "zelmora-test";
    static char* argv[] = {name, nullptr};
    if (!app) {
        // The per-user settings (the list of recent files) of a folder of the test run, never
        // the real user's.
        setenv("XDG_CONFIG_HOME", TempPath("config").c_str(), 1);
        app = new TSeqApplication(argc, argv, ZELMORA_TEST_RESOURCES);
    }
    return *app;
}

void EndTestApplication()
{
    delete app;
    app = nullptr;
}

TRecorderWindow::TRecorderWindow(TWindow* parent, const std::string& title) : TWindow(parent, title)
{
    Attr.Style = Style::Child | Style::Visible | Style::Caption;
    Attr.W = 100;
    Attr.H = 60;
}

void TRecorderWindow::DefWndProc(TMessage& m)
{
    // Only messages from WM_USER up, plus WM_SYSCOMMAND, are kept; every message still reaches the
    // base handler.
    if (m.Msg >= WM_USER || m.Msg == WM_SYSCOMMAND) Got.push_back({m.Msg, m.WParam, m.LParam});
    TWindow::DefWndProc(m);
}

// The destructor restores the engine that was set before, so fake engines must be destroyed in
// reverse order of creation.
TFakeEngine::TFakeEngine() { previous_ = SetSongEngine(this); }
TFakeEngine::~TFakeEngine() { SetSongEngine(previous_); }

int TFakeEngine::SetUpRecord(TSong& s, std::uint16_t o, std::uint16_t i, std::uint16_t m)
{
    calls.push_back("SetUpRecord " + std::to_string(o) + " " + std::to_string(i) + " " + std::to_string(m));
    recording = true;
    return s.GetTracksNum();
}

void Settle()
{
    // Handling one message can post another, so several rounds let such chains finish.
    for (int i = 0; i < 3; ++i) {
        TestApplication().DispatchPending();
        QCoreApplication::processEvents();
    }
}

std::unique_ptr<TSeqWindow> MakeMainWindow()
{
    TestApplication();
    // Each window starts as a user without settings (an earlier test's devices are not chosen).
    std::remove(SettingsPath().c_str());
    auto w = std::make_unique<TSeqWindow>("Zelmora");
    // Its destructor fails the test if Create did not show the About dialog.
    TTestDialogs dialogs;
    dialogs.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; });
    if (!w->Create()) QTest::qFail("main window not created", __FILE__, __LINE__);
    Settle();
    return w;
}

TSong* MakeSong(TSeqWindow& w, int division, int meter, int bars)
{
    auto* s = new TSong(w.Handle());
    s->SetMeterUp(meter);
    s->SetDivision(division);
    s->SetTempo(120);
    TTrack* t = s->InsertNewTrack(0);
    if (bars > 0) {
        // The note starts at the first tick of the last bar; for example, 2 bars of 4 at division
        // 96 put it at 384.
        TNote* n = t->AppNewNote(Ticks(bars - 1) * meter * division, 60, 100);
        t->InsertNoteOff(1, n);
    }
    s->SetLength();
    s->ClearFileModify();
    w.spSong = s;
    return s;
}

std::string TempPath(const std::string& name)
{
    // Static, so every path lands in the same directory for the whole run.
    static QTemporaryDir dir;
    return dir.path().toStdString() + "/" + name;
}

std::string ShortSong()
{
    std::string trk;
    const auto bytes = [](std::string& out, std::initializer_list<int> b) {
        for (int v : b) out.push_back(static_cast<char>(v));
    };
    bytes(trk, {0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90});  // 250000 µs a beat
    bytes(trk, {0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8});
    for (int i = 0; i < 8; ++i) {
        bytes(trk, {i == 0 ? 0x00 : 0x30, 0x90, 60 + i, 100});
        bytes(trk, {0x30, 0x80, 60 + i, 0});
    }
    bytes(trk, {0x00, 0xFF, 0x2F, 0x00});
    std::string f = "MThd";
    bytes(f, {0, 0, 0, 6, 0, 1, 0, 1, 0, 96});
    f += "MTrk";
    const size_t n = trk.size();
    // The track length is written most significant byte first; for example, 300 bytes give 0, 0,
    // 1, 44.
    bytes(f, {int(n >> 24) & 255, int(n >> 16) & 255, int(n >> 8) & 255, int(n) & 255});
    return f + trk;
}
