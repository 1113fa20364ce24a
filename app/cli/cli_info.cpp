// --info FILE: a summary of the song as the program reads it (a format 0 file split by
// channel as --convert splits it): one line per track, the song's length in bars and seconds,
// its meter map and its tempo map. Exit status 0, or the reader's code with its error line.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_import.h"
#include "cli/cli_io.h"
#include "cli/cli_modes.h"
#include "songcore/songcore.h"
#include "songcore/meter_map.h"
#include "songcore/position.h"

namespace {

// The program the track sets: its first program change (starting events first, then its
// bars), else the one the musician gave its channel; -1 when it sets none.
int TrackProgram(const TTrack& t)
{
    auto program = [](const TEvent* e) {
        if (e->GetType() != EventType::Ctrl) return -1;
        const auto* c = static_cast<const TCtrl*>(e);
        return (c->Getd1() & 0xF0) == 0xC0 ? int(c->Getd2()) : -1;
    };
    for (const TEventList* node = t.GetCtrl(); node; node = node->Next())
        if (const int p = program(node->GetEvent()); p >= 0) return p;
    for (const TBar* b = t.GetFirst(); b; b = b->Next())
        for (const TEvent* e = b->GetFirst(); e; e = e->Next())
            if (const int p = program(e); p >= 0) return p;
    return t.HasOwnProgram() ? t.GetProgram() : -1;
}

// The notes of the track, each counted once (in the bar it starts in).
long TrackNotes(const TTrack& t)
{
    long n = 0;
    for (const TBar* b = t.GetFirst(); b; b = b->Next())
        for (const TEvent* e = b->GetFirst(); e; e = e->Next())
            if (e->GetType() == EventType::Note) ++n;
    return n;
}

std::string Bpm(std::int32_t micros)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 60000000.0 / double(micros));
    return text;
}

std::vector<std::string> SongInfoLines(const TSong& song)
{
    std::vector<std::string> lines;
    for (int i = 0; i < song.GetTracksNum(); ++i) {
        const TTrack& t = *song.GetTrack(i);
        const int program = TrackProgram(t);
        std::string line = "track " + std::to_string(i) + " " + std::to_string(t.GetChannel()) + " " +
                           (program < 0 ? std::string("-") : std::to_string(program)) + " " +
                           std::to_string(TrackNotes(t)) + " " + std::to_string(static_cast<long>(t.GetBarsNum()));
        if (*t.GetName()) line += std::string(" ") + t.GetName();
        lines.push_back(line);
    }
    const TMeterMap map = SongMeterMap(song);
    const Ticks division = song.GetDivision() > 0 ? song.GetDivision() : 1;
    // The tick time at tick 0 from the tempo in microseconds, not the rounded one the engine keeps.
    const TTempoView tempo{TempoTickTime(song.GetTempoMicros(), division), song.GetTempoChanges(), division};
    const auto bars = static_cast<std::int32_t>(song.GetBarsNum());
    const double seconds = TempoTicksToMs(tempo, map.BarStart(bars)) / 1000.0;
    char length[64];
    std::snprintf(length, sizeof length, "length %ld bars %.2f s", static_cast<long>(bars), seconds);
    lines.emplace_back(length);
    for (const TMeterMap::Entry& e : map.Entries())
        lines.push_back("meter " + std::to_string(e.bar + 1) + " " + std::to_string(e.meter.nNumerator) + "/" +
                        std::to_string(e.meter.nDenominator));
    lines.push_back("tempo " + FormatPosition(PositionAt(map, 0)) + " " + Bpm(song.GetTempoMicros()));
    for (const TTempoChange& c : song.GetTempoChanges())
        lines.push_back("tempo " + FormatPosition(PositionAt(map, c.nTick)) + " " + Bpm(c.nMicros));
    return lines;
}

}  // namespace

int CliInfo(const TCliArgs& args)
{
    TSong song(0);
    if (const int code = CliReadSongSplitting(args.words[0], song)) return code;
    for (const std::string& line : SongInfoLines(song)) std::printf("%s\n", line.c_str());
    return CliFinishOutput();
}
