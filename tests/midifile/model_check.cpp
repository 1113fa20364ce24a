/*
 * Checks the structure of a song and turns tracks into strings that tests can compare.
 * ModelProblems checks the song's timing and each track's channel, then uses CheckTrack to walk
 * each bar chain against the song's meter map: bar spans, the order of events, controller lists,
 * and the unfinished lists of notes that reach into later bars. It returns all problems as one
 * text, which is empty when none are found. Events lists a track as "S" entries from its
 * controller list, then "N", "C" and "K" lines at absolute ticks. Both functions rebuild the meter
 * map from the song with SongMeterMap on each call.
 */
#include "model_check.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>

namespace {

// Two lowercase hex digits of the low byte only; for example, 0x1B5 gives "b5".
std::string Hex(int v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x", v & 0xFF);
    return buf;
}

void CheckTrack(const TTrack& track, int t, std::ostringstream& out)
{
    const TMeterMap map = SongMeterMap(*track.GetSong());
    std::vector<const TBar*> bars;
    for (const TBar* bar = track.GetFirst(); bar; bar = bar->Next()) {
        // A Next link that loops back would make the walk endless. Past the cap, the check reports
        // it and stops checking this track.
        if (bars.size() > 50'000'000) {
            out << "track " << t << ": bar chain does not end; ";
            return;
        }
        bars.push_back(bar);
    }
    if (Ticks(bars.size()) != track.GetBarsNum())
        out << "track " << t << ": nBars " << track.GetBarsNum() << " but " << bars.size() << " in the chain; ";
    // The last bar collected must be GetLast (null for an empty chain), and the first bar must
    // have no Prev.
    if ((bars.empty() ? nullptr : bars.back()) != track.GetLast() || (!bars.empty() && bars[0]->Prev()))
        out << "track " << t << ": chain ends are wrong; ";
    // Compared as sorted vectors: a note may reach thousands of short bars, and a tree node per
    // bar made this check the slowest part of a fuzzing run.
    std::vector<std::pair<std::size_t, const TEvent*>> expected, actual;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const TBar* bar = bars[i];
        // Each bar is the song's meter map's bar of its number.
        const TBarSpan span = map.Bar(static_cast<std::int32_t>(i));
        // Each stored bar must match the meter map's span for its index, both start and length.
        if (bar->BarStart() != span.start || bar->BarLength() != span.length)
            out << "track " << t << " bar " << i + 1 << ": spans " << bar->BarStart() << "+" << bar->BarLength()
                << ", the meter map says " << span.start << "+" << span.length << "; ";
        const Ticks length = span.length;
        std::vector<const TEvent*> ctrls, listed;
        // Resets for each bar. Starts may repeat but must never go down, and each must lie in [0,
        // length).
        Ticks last = 0;
        for (const TEvent* e = bar->GetFirst(); e; e = e->Next()) {
            if (e->GetBar() != bar || bar->GetTrack() != &track)
                out << "track " << t << " bar " << i + 1 << ": event of another bar; ";
            if (e->GetStart() < 0 || e->GetStart() >= length || e->GetStart() < last)
                out << "track " << t << " bar " << i + 1 << ": event start " << e->GetStart() << " out of place; ";
            last = e->GetStart();
            if (e->GetType() == EventType::Ctrl)
                ctrls.push_back(e);
            if (e->GetType() == EventType::Note) {
                auto* note = static_cast<const TNote*>(e);
                if (note->GetDuration() < 0 || note->GetPitch() < 0 || note->GetPitch() > 127)
                    out << "track " << t << " bar " << i + 1 << ": bad note; ";
                // A note in bar index i that extends k bars must be in the unfinished list of bars
                // i+1 through i+k. For example, index 1 with 2 extended bars expects entries at
                // indices 2 and 3.
                for (Ticks k = 1; k <= note->GetBarsExtended(); ++k) {
                    if (i + k >= bars.size())
                        out << "track " << t << " bar " << i + 1 << ": note reaches past the last bar; ";
                    expected.emplace_back(i + k, e);
                }
            }
            // Checked only at the chain's last event, so an empty bar's epLast is not looked at.
            if (!e->Next() && e != bar->epLast)
                out << "track " << t << " bar " << i + 1 << ": last event pointer wrong; ";
        }
        // The bar's controller list must hold exactly the chain's Ctrl events, in chain order.
        for (const TEventList* node = bar->GetCtrl(); node; node = node->Next())
            listed.push_back(node->GetEvent());
        if (listed != ctrls)
            out << "track " << t << " bar " << i + 1 << ": controller list differs from the chain; ";
        for (const TEventList* node = bar->GetUnfinished(); node; node = node->Next())
            actual.emplace_back(i, node->GetEvent());
    }
    // Sorting makes the match independent of order. A duplicate on one side still makes the
    // vectors differ.
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    if (expected != actual)
        out << "track " << t << ": unfinished lists differ from the notes' reach; ";
}

} // namespace

std::string ModelProblems(const TSong& song)
{
    std::ostringstream out;
    // Division, meter numerator and tempo must be positive, and BarLength must equal
    // MeterBarLength of the song's meter and division.
    if (song.GetDivision() <= 0 || song.GetMeterUp() <= 0 || song.GetTempo() <= 0 ||
        song.BarLength() != MeterBarLength(song.GetMeterUp(), song.GetMeterDown(), song.GetDivision()))
        out << "song timing is wrong; ";
    Ticks bars = 0;
    for (int t = 0; t < song.GetTracksNum(); ++t) {
        const TTrack* track = song.GetTrack(t);
        if (track->GetChannel() < 1 || track->GetChannel() > 16)
            out << "track " << t << ": channel " << track->GetChannel() << "; ";
        CheckTrack(*track, t, out);
        bars = std::max(bars, track->GetBarsNum());
    }
    // The song ends where its last bar does: the lengths of its meter map's bars, summed.
    const TMeterMap map = SongMeterMap(song);
    std::int64_t end = 0;
    // The expected end sums the map's bar lengths up to the longest track's bar count, in 64 bits.
    // The song's own bar count must equal that longest track's count.
    for (Ticks i = 0; i < bars; ++i) end += map.Bar(static_cast<std::int32_t>(i)).length;
    if (song.GetBarsNum() != bars || song.GetLength() != end)
        out << "song length is wrong; ";
    return out.str();
}

namespace {
// A kept event: "K tick status[type] length".
std::string Kept(Ticks start, const TEvent* e)
{
    // A meta appends its type after the status, so a tempo meta of three bytes at tick 0 reads "K
    // 0 ff51 3".
    auto* r = static_cast<const TRawEvent*>(e);
    return "K " + std::to_string(start) + " " + Hex(r->GetStatus()) + (r->IsMeta() ? Hex(r->GetMetaType()) : "") + " " +
           std::to_string(r->GetLength());
}
} // namespace

std::vector<std::string> Events(const TTrack& track)
{
    std::vector<std::string> out;
    // Track-level entries come first and carry no bar tick. Raw ones are listed as kept at tick 0,
    // and the others as "S" with three data bytes.
    for (const TEventList* node = track.GetCtrl(); node; node = node->Next()) {
        if (node->GetEvent()->GetType() == EventType::Raw) {
            out.push_back(Kept(0, node->GetEvent()));
            continue;
        }
        auto* c = static_cast<const TCtrl*>(node->GetEvent());
        out.push_back("S " + Hex(c->Getd1()) + " " + Hex(c->Getd2()) + " " + Hex(c->Getd3()));
    }
    // Each bar's start from the song's meter map, counted afresh.
    const TMeterMap map = SongMeterMap(*track.GetSong());
    Ticks base = 0;
    std::int32_t index = 0;
    // base is advanced by the meter map's length for each bar index, not by the bar's stored
    // start. A wrong stored start therefore does not shift these ticks.
    for (const TBar* bar = track.GetFirst(); bar; bar = bar->Next(), base += map.Bar(index++).length) {
        for (const TEvent* e = bar->GetFirst(); e; e = e->Next()) {
            const Ticks start = base + e->GetStart();
            if (e->GetType() == EventType::Note) {
                auto* n = static_cast<const TNote*>(e);
                out.push_back("N " + std::to_string(start) + "+" + std::to_string(n->GetDuration()) + " " +
                              std::to_string(n->GetPitch()) + " " + std::to_string(n->GetVelocity()));
            } else if (e->GetType() == EventType::Raw) {
                out.push_back(Kept(start, e));
            } else {
                auto* c = static_cast<const TCtrl*>(e);
                out.push_back("C " + std::to_string(start) + " " + Hex(c->Getd1()) + " " + Hex(c->Getd2()) + " " +
                              Hex(c->Getd3()));
            }
        }
    }
    return out;
}
