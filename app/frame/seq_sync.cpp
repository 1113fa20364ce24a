// TSeqWindow: playing in time with others. Devices > Clock In chooses Internal (the song keeps
// its own time) or an input whose MIDI clock the song follows; Devices > JACK Transport chooses
// Off, Follow or Master. Both are kept in the settings by name. The master's PM_SYNC starts,
// stops and moves the song; the tape panel's caption shows the followed clock's tempo.
// User-interface thread.
#include <cstdio>

#include "app.h"
#include "frame/engine_link.h"
#include "frame/seq.h"
#include "frame/tape.h"
#include "mm/devices.h"
#include "mm/keyboard_input.h"
#include "newres.h"
#include "songcore/songcore.h"

namespace {
const char* const kJackValues[] = {"off", "follow", "master"};

void Say(const std::string& sentence) { std::fprintf(stderr, "zelmora: %s.\n", sentence.c_str()); }

// The ports whose clock can be followed: the inputs but the computer keyboard.
int ClockPorts()
{
    const mm::MidiDevices& devices = mm::Devices();
    std::string name;
    int n = devices.InputCount();
    if (n > 0 && devices.InputName(n - 1, name) && name == mm::kComputerKeyboardName) --n;
    return n;
}
}  // namespace

void TSeqWindow::AddSyncMenu()
{
    TMenu dev = GetMenu().GetSubMenu(MENU_DEVICES);
    if (dev.IsNull()) return;
    TMenu clock = TMenu::CreatePopup();
    clock.AppendItem(CM_SYNCCLOCK, "&Internal");
    std::string name;
    for (int k = 0; k < ClockPorts() && k + 1 < DEVICE_VALUES_MAX; ++k)
        clock.AppendItem(CM_SYNCCLOCK + 1 + k, mm::Devices().InputName(k, name) ? name : std::string());
    clock.CheckCommand(CM_SYNCCLOCK, true);
    TMenu jack = TMenu::CreatePopup();
    jack.AppendItem(CM_SYNCJACK, "&Off");
    jack.AppendItem(CM_SYNCJACK + 1, "&Follow");
    jack.AppendItem(CM_SYNCJACK + 2, "&Master");
    jack.CheckCommand(CM_SYNCJACK, true);
    dev.AppendSeparator();
    dev.AppendPopup(clock, "&Clock In");
    dev.AppendPopup(jack, "&JACK Transport");
}

void TSeqWindow::CmdSyncClock(TMessage& m)
{
    if (spSong && SongEngine().IsPlaying(*spSong)) return; // chosen while stopped
    const int k = m.Id - CM_SYNCCLOCK - 1;
    std::string name;
    Settings.clockIn = k >= 0 && mm::Devices().InputName(k, name) ? name : std::string();
    ApplySync();
    SaveSettings();
}

void TSeqWindow::CmdSyncJack(TMessage& m)
{
    if (spSong && SongEngine().IsPlaying(*spSong)) return;
    Settings.jackTransport = kJackValues[m.Id - CM_SYNCJACK];
    ApplySync();
    SaveSettings();
}

void TSeqWindow::ApplySync()
{
    if (spSong) {
        if (SongEngine().IsPlaying(*spSong)) return;
        spSong->SetFollow(nullptr); // the old link goes
    }
    Sync.reset();
    TMenu bar = GetMenu();
    int clock = -1;
    if (!Settings.clockIn.empty()) {
        clock = mm::Devices().FindInput(Settings.clockIn);
        if (clock < 0 || clock >= ClockPorts()) {
            Say("the clock input \"" + Settings.clockIn + "\" of the settings is not present; the song keeps its own time");
            clock = -1;
        }
    }
    TSyncJack jack = TSyncJack::Off;
    if (Settings.jackTransport == "follow") jack = TSyncJack::Follow;
    else if (Settings.jackTransport == "master") jack = TSyncJack::Master;
    if (clock >= 0 && jack == TSyncJack::Follow) jack = TSyncJack::Off; // one master at a time: the clock
    if (clock >= 0 || jack != TSyncJack::Off) {
        Sync = std::make_unique<TSyncLink>(Handle());
        std::string problem;
        if (clock >= 0 && !Sync->FollowClock(clock, problem)) {
            Say(problem + "; the song keeps its own time");
            clock = -1;
        }
        if (jack != TSyncJack::Off && !Sync->UseJack(jack, problem)) {
            Say(problem + "; JACK transport is off");
            jack = TSyncJack::Off;
        }
        if (clock < 0 && jack == TSyncJack::Off) Sync.reset();
    }
    for (int k = 0; k <= ClockPorts(); ++k) bar.CheckCommand(CM_SYNCCLOCK + k, k == clock + 1);
    for (int k = 0; k < 3; ++k) bar.CheckCommand(CM_SYNCJACK + k, k == static_cast<int>(jack));
    ShowSyncTempo();
}

void TSeqWindow::SyncSongStarts(Ticks from)
{
    if (!Sync || !spSong) return;
    Sync->SetSong(spSong);
    Sync->SongStarted(from);
}

void TSeqWindow::SyncSongStopped(bool pausing)
{
    if (!Sync || pausing) return;
    Sync->SongStopped();
    Ticks at = 0;
    if (spSong && Sync->TakeStart(at)) {
        // Moved while it played: on from there.
        spSong->SetTime(at);
        PostMessage(PM_START, 0, static_cast<LPARAM>(at));
    }
    ShowSyncTempo();
}

void TSeqWindow::PMSync(TMessage& m)
{
    if (!Sync || !spSong) return;
    TSongEngine& e = SongEngine();
    Sync->SetSong(spSong);
    const PostedMessage posted{Handle(), static_cast<unsigned>(PM_SYNC), static_cast<WPARAM>(m.WParam), m.LParam};
    const TSyncLink::TAction a = Sync->Handle(posted, spSong->IsTimerRunning());
    switch (a.kind) {
    case TSyncLink::TAction::Play:
        if (e.IsPlaying(*spSong)) e.Stop(*spSong); // paused: stopped, then on from the master's place
        spSong->SetTime(a.at);
        PostMessage(PM_START, 0, static_cast<LPARAM>(a.at));
        break;
    case TSyncLink::TAction::Locate:
        if (!e.IsPlaying(*spSong)) {
            spSong->SetTime(a.at);
            TapeDialog->PostMessage(PM_STOP, 0, static_cast<LPARAM>(a.at));
        }
        break;
    default:
        break;
    }
    ShowSyncTempo();
}

void TSeqWindow::ShowSyncTempo()
{
    if (!TapeDialog) return;
    const double bpm = Sync ? Sync->ClockBpm() : 0.0;
    if (bpm <= 0) {
        TapeDialog->SetCaption("TAPE");
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "TAPE %.1f", bpm);
    TapeDialog->SetCaption(text);
}
