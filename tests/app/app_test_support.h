#pragma once
// Shared by the program's window tests: the application object "SEQ" on the program's
// resources, a scripted dialog provider that fails the running test on a dialog it did not
// expect, a window that records the notifications posted to it, an engine whose state the
// test sets, and a main window made the way the program makes it.
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "frame/engine_link.h"
#include "frame/seq.h"
#include "ui/scripted_provider.h"

namespace mm {
class MidiDevices;
}

/// A scripted provider whose failures fail the current Qt test.
class TTestDialogs : public TScriptedDialogProvider {
public:
    TTestDialogs();
    ~TTestDialogs() override;
};

/// The application object of the test program.
TApplication& TestApplication();
void EndTestApplication();

/// One message a recording window received.
struct TPosted {
    unsigned msg;
    WPARAM w;
    LPARAM l;
    friend bool operator==(const TPosted&, const TPosted&) = default;
};

/// A captioned child window that keeps the application messages posted to it.
class TRecorderWindow : public TWindow {
public:
    explicit TRecorderWindow(TWindow* parent, const std::string& title = "recorder");
    void DefWndProc(TMessage& m) override;
    std::vector<TPosted> Got;
};

/// An engine whose state flags the test sets; it logs the calls made to it.
class TFakeEngine : public TSongEngine {
public:
    TFakeEngine();
    ~TFakeEngine() override;
    bool playing = false, pausing = false, recording = false;
    int recordResult = 1;
    std::vector<std::string> calls;
    bool IsPlaying(const TSong&) override { return playing || pausing; }
    bool IsPausing(const TSong&) override { return pausing; }
    bool IsRecording(const TSong&) override { return recording; }
    void SetUpPlay(TSong&, std::uint16_t d) override { calls.push_back("SetUpPlay " + std::to_string(d)); }
    int Play(TSong&) override { calls.push_back("Play"); return 1; }
    void Pause(TSong&) override { calls.push_back("Pause"); }
    void Stop(TSong&) override { calls.push_back("Stop"); }
    int SetUpRecord(TSong& s, std::uint16_t o, std::uint16_t i, std::uint16_t m) override;
    int Record(TSong&) override { calls.push_back("Record"); return recordResult; }
    void StoreRecord(TSong&) override { calls.push_back("StoreRecord"); }
    void ForgetRecord(TSong&) override { calls.push_back("ForgetRecord"); }
    void UpdateCurrentPlay(TSong&) override { calls.push_back("UpdateCurrentPlay"); }
    void ClearCurrentPlay(TSong&) override { calls.push_back("ClearCurrentPlay"); }

private:
    TSongEngine* previous_;
};

/// Makes and creates the main window and answers the About dialog shown once at start.
std::unique_ptr<TSeqWindow> MakeMainWindow();
/// Delivers the posted messages and runs the event loop briefly.
void Settle();
/// A new song with division, meter and bars tracks of the given bar counts (one empty
/// note at the end of each track keeps its bars).
TSong* MakeSong(TSeqWindow& w, int division, int meter, int bars);
/// A path in a fresh temporary directory of the test run.
std::string TempPath(const std::string& name);
/// A Standard MIDI File: two bars of 4/4 at 240 beats a minute (two seconds), 96 ticks a beat,
/// a note on every beat rising from 60 on channel 1.
std::string ShortSong();
