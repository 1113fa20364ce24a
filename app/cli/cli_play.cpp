// --play FILE [--output N] [--clock-out N]...: plays the song through output selection N until
// its end or Ctrl+C, sending MIDI clock to each --clock-out output.
// --record OUT [--input N] [--output N] [--monitor N] [--song FILE] [--seconds S]: records from
// the input, playing FILE along when given, until S seconds or Ctrl+C; the take becomes a new
// track and the song is saved as OUT (checked before recording starts; when the save fails all
// the same, the take is saved in the home or temporary folder). Ctrl+C or SIGTERM: status 130.
#include <cstdlib>

#include "cli/cli_devices.h"
#include "cli/cli_import.h"
#include "cli/cli_io.h"
#include "cli/cli_modes.h"
#include "cli/cli_sync.h"
#include "cli/cli_take.h"
#include "cli/cli_transport.h"
#include "frame/device_problems.h"
#include "midifile/save_target.h"
#include "mm/devices.h"
#include "songcore/songcore.h"

namespace {

// Exit status of an interrupted play (the shell's convention for Ctrl+C).
constexpr int kInterrupted = 130;

// The song File New makes with its default answers: 96 ticks per beat, 3 beats per bar, 120
// beats per minute and one empty track.
void NewSong(TSong& song)
{
    song.SetMeterUp(3);
    song.SetDivision(96);
    song.SetTempo(120);
    song.InsertNewTrack(0);
}

// Seconds as a positive decimal number.
bool Seconds(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && value > 0 && value < 1e7;
}

// "clock-out N (name) does not open (error e)", with the device's reason when it knows one.
std::string ClockOutDoesNotOpen(std::uint16_t n, int error)
{
    return "clock-out" + OutputDoesNotOpen(n, error).substr(std::string("output").size());
}

// Opens and closes each clock output once, so that one that will not open stops the play
// before it starts. Returns 0, or (reported) 69.
int CheckClockOutputs(const std::vector<std::uint16_t>& outputs, std::uint16_t songOut)
{
    for (const std::uint16_t n : outputs) {
        if (n == songOut)
            continue; // the song's output carries the clock: its own check comes at the start
        int error = 0;
        if (!mm::Devices().OpenOutput(int(n) - 1, &error)) {
            CliError(ClockOutDoesNotOpen(n, error));
            return cli_exit::kUnavailable;
        }
    }
    return 0;
}

int Play(const TCliArgs& args)
{
    TCliDevices d;
    if (const int status = CliSelectDevices(args, false, d))
        return status;
    std::vector<std::uint16_t> clockOuts;
    if (const int status = CliSelectClockOutputs(args, clockOuts))
        return status;
    if (const int status = CheckClockOutputs(clockOuts, d.out))
        return status;
    TCliSyncChoice sync;
    if (const int status = CliSyncOptions(args, sync))
        return status;
    TCliTransport transport(d.out);
    TSong song(transport.Handle());
    if (const int code = CliReadSongSplitting(args.words[0], song))
        return code;
    song.SetClockOutputs(clockOuts.data(), int(clockOuts.size()));
    if (sync.Any())
        return CliPlaySynced(transport, song, sync);
    if (!transport.Start(song, true))
        return cli_exit::kUnavailable;
    if (const std::uint16_t failed = song.GetClockOutFailed()) {
        CliError(ClockOutDoesNotOpen(failed, song.GetClockOutError()));
        return cli_exit::kUnavailable; // the song's end (its destruction) stops what plays
    }
    if (!transport.Run(song, 0))
        return cli_exit::kUnavailable;
    return transport.Interrupted() ? kInterrupted : 0;
}

int Record(const TCliArgs& args)
{
    double seconds = 0;
    const auto s = args.options.find("--seconds");
    if (s != args.options.end() && !Seconds(s->second, seconds)) {
        CliError("--seconds " + s->second + ": not a number of seconds above 0");
        return cli_exit::kUsage;
    }
    // OUT is checked before anything starts, so that no take is recorded only to be lost.
    const std::string& out = args.words[0];
    if (const std::string problem = SaveProblem(out); !problem.empty()) {
        CliError(out + ": cannot be written (" + problem + ")");
        return cli_exit::kUsage;
    }
    TCliDevices d;
    if (const int status = CliSelectDevices(args, true, d))
        return status;
    TCliBoxes boxes; // the engine's "Cant Record" box becomes part of the error line
    TCliTransport transport(d.out);
    TSong song(transport.Handle());
    const auto along = args.options.find("--song");
    if (along != args.options.end()) {
        if (const int code = CliReadSongSplitting(along->second, song))
            return code;
    } else {
        NewSong(song);
    }
    song.SetPlayWhileRecord(1);
    if (song.SetUpRecord(d.out, d.in, d.mon) < 0) {
        CliError("the song has " + std::to_string(TSong::kMaxTracks) + " tracks already: no room for the take");
        return cli_exit::kUsage;
    }
    if (!song.Record()) {
        std::string name;
        mm::Devices().InputName(d.in, name);
        CliError("input " + std::to_string(d.in) + (name.empty() ? "" : " (" + name + ")") + " does not open (" +
                 boxes.Shown() + ")");
        song.ForgetRecord();
        return cli_exit::kUnavailable;
    }
    // The input posts the start; the output matters only when there is something to play or
    // it was asked for.
    const bool needOutput = along != args.options.end() || args.options.count("--output") > 0;
    transport.Expect(song, needOutput);
    if (!transport.Run(song, seconds)) {
        song.ForgetRecord();
        return cli_exit::kUnavailable;
    }
    if (song.IsPlaying()) {
        // Stopped at once by a second Ctrl+C: the song's end switches off what still sounds.
        CliError("stopped at once: " + out + " not saved");
        return kInterrupted;
    }
    song.StoreRecord();
    if (const int code = CliSaveSong(out, song)) {
        CliSaveTakeElsewhere(song);
        return code;
    }
    return transport.Interrupted() ? kInterrupted : 0;
}

} // namespace

int CliPlay(const TCliArgs& args)
{
    const int status = Play(args);
    mm::ReleaseSystemDevices();
    return status;
}

int CliRecord(const TCliArgs& args)
{
    const int status = Record(args);
    mm::ReleaseSystemDevices();
    return status;
}
