/*
 * Checks a track's linked structure against rules worked out separately from the model's own
 * bookkeeping, and gives tests helpers that address bars by 1-based number and write notes as
 * "start+duration@pitch" strings. TrackIsConsistent walks the bar chain once and then, for each
 * bar, its event chain, controller list and unfinished list. It gathers every problem into one
 * failure message rather than stopping at the first; only a bar chain longer than a million links
 * ends the check early. Each note's reach into later bars is counted again from a fresh meter map,
 * then compared with the note's own counter and with every bar's unfinished list.
 */
#include "invariants.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace {
// Writes a note as start, duration and pitch, so a note starting at 100 that lasts 1500 ticks at
// pitch 60 reads "100+1500@60".
std::string Describe(const TNote* note)
{
    std::ostringstream out;
    out << note->GetStart() << '+' << note->GetDuration() << '@' << note->GetPitch();
    return out.str();
}
} // namespace

testing::AssertionResult TrackIsConsistent(const TTrack& track)
{
    std::ostringstream problems;
    std::vector<const TBar*> bars;
    // The bars of a song's track are the song's meter map's, bar for bar (a fresh map, not the
    // one the song keeps); a clipboard track's follow each other from tick 0.
    const TMeterMap map = SongMeterMap(*track.GetSong());
    if (track.GetFirst() && track.GetFirst()->Prev())
        problems << "first bar has a predecessor; ";
    // The million-link limit stops a chain that loops back on itself from running forever.
    for (const TBar* bar = track.GetFirst(); bar; bar = bar->Next()) {
        bars.push_back(bar);
        if (bars.size() > 1'000'000)
            return testing::AssertionFailure() << "bar chain does not end";
    }
    if (Ticks(bars.size()) != track.GetBarsNum())
        problems << "nBars " << track.GetBarsNum() << " but chain holds " << bars.size() << "; ";
    if ((bars.empty() ? nullptr : bars.back()) != track.GetLast())
        problems << "last bar pointer is not the chain's end; ";

    std::map<const TBar*, std::size_t> indexOf;
    for (std::size_t i = 0; i < bars.size(); ++i)
        indexOf[bars[i]] = i;

    // (bar index, note) pairs expected on unfinished lists, and those actually there.
    std::multiset<std::pair<std::size_t, const TNote*>> expected, actual;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const TBar* bar = bars[i];
        if (bar->GetTrack() != &track)
            problems << "bar " << i + 1 << " belongs to another track; ";
        // A track with its own bars is only checked for continuity: each bar must start where the
        // one before it ended, at whatever length it has. A song track's bars must match the map's
        // bar at the same 0-based index.
        const TBarSpan want = track.HasOwnBars()
                                  ? TBarSpan{i == 0 ? 0 : bars[i - 1]->BarEnd(), bar->BarLength()}
                                  : map.Bar(static_cast<std::int32_t>(i));
        // A bar whose length is zero or negative is also rejected, even when it matches the
        // expected span.
        if (bar->BarStart() != want.start || bar->BarLength() != want.length || bar->BarLength() <= 0)
            problems << "bar " << i + 1 << " spans " << bar->BarStart() << "+" << bar->BarLength() << " not "
                     << want.start << "+" << want.length << "; ";
        const Ticks length = bar->BarLength();
        if (bar->epFirst && bar->epFirst->Prev())
            problems << "bar " << i + 1 << " first event has a predecessor; ";
        std::vector<const TCtrl*> ctrls;
        const TEvent* prev = nullptr;
        for (const TEvent* e = bar->epFirst; e; e = e->Next()) {
            if (e->GetBar() != bar)
                problems << "bar " << i + 1 << " holds an event of another bar; ";
            if (e->GetStart() < 0 || e->GetStart() >= length)
                problems << "bar " << i + 1 << " event start " << e->GetStart() << " outside the bar; ";
            // Starts must never go down, and at an equal start a controller may not come after a
            // note.
            if (prev && (e->GetStart() < prev->GetStart() ||
                         (e->GetStart() == prev->GetStart() && e->GetType() == EventType::Ctrl &&
                          prev->GetType() == EventType::Note)))
                problems << "bar " << i + 1 << " events out of order at " << e->GetStart() << "; ";
            if (e->GetType() == EventType::Ctrl)
                ctrls.push_back(static_cast<const TCtrl*>(e));
            if (e->GetType() == EventType::Note) {
                auto* note = static_cast<const TNote*>(e);
                // Zero-length notes and clipboard tracks skip this recount, but the loop below
                // still expects their own reach counter to hold.
                if (!track.HasOwnBars() && note->GetDuration() > 0) {
                    // Counted from the map, independently of the model's own arithmetic.
                    const Ticks last = bar->BarStart() + note->GetStart() + note->GetDuration() - 1;
                    const Ticks reach = std::max<Ticks>(0, map.BarAt(last) - static_cast<Ticks>(i));
                    if (reach != note->GetBarsExtended())
                        problems << "note " << Describe(note) << " of bar " << i + 1 << " reaches " << reach
                                 << " bars, the model says " << note->GetBarsExtended() << "; ";
                }
                // Each bar the note reaches, counting from the next one, should list the note
                // exactly once on its unfinished list. A reach beyond the last bar is reported but
                // still recorded as expected.
                for (Ticks k = 1; k <= note->GetBarsExtended(); ++k) {
                    if (i + k >= bars.size())
                        problems << "note " << Describe(note) << " of bar " << i + 1 << " reaches past the last bar; ";
                    expected.emplace(i + k, note);
                }
            }
            if (!e->Next() && e != bar->epLast)
                problems << "bar " << i + 1 << " last event pointer is not the chain's end; ";
            prev = e;
        }
        std::vector<const TCtrl*> listed;
        if (bar->elpCtrl && bar->elpCtrl->Prev())
            problems << "bar " << i + 1 << " controller list head has a predecessor; ";
        for (const TEventList* node = bar->elpCtrl; node; node = node->Next()) {
            listed.push_back(static_cast<const TCtrl*>(node->GetEvent()));
            if (!node->Next() && node != bar->elpLast)
                problems << "bar " << i + 1 << " controller list end pointer is wrong; ";
        }
        // The controller list must hold exactly the bar's controllers, in the same order as the
        // event chain.
        if (listed != ctrls)
            problems << "bar " << i + 1 << " controller list does not match its chain; ";
        if (bar->elpUnfinished && bar->elpUnfinished->Prev())
            problems << "bar " << i + 1 << " unfinished list head has a predecessor; ";
        for (const TEventList* node = bar->elpUnfinished; node; node = node->Next())
            actual.emplace(i, static_cast<const TNote*>(node->GetEvent()));
    }
    // Both directions are reported: a note listed too few or too many times, and a note listed on
    // a bar it does not reach.
    if (expected != actual) {
        problems << "unfinished lists differ from the notes' reach:";
        for (auto& [i, note] : expected)
            if (actual.count({i, note}) != expected.count({i, note}))
                problems << " bar " << i + 1 << " should list " << Describe(note) << " once;";
        for (auto& [i, note] : actual)
            if (expected.count({i, note}) == 0)
                problems << " bar " << i + 1 << " lists a note it should not;";
    }
    const std::string text = problems.str();
    if (text.empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << text;
}

// The bar number is 1-based, so 1 gives the first bar. An empty track gives null, and walking past
// the end gives null through Next(n).
TBar* BarAt(const TTrack& track, int n)
{
    return track.GetFirst() ? track.GetFirst()->Next(n - 1) : nullptr;
}

// The bar must already exist, since the result of BarAt is used without a check.
void AddNote(TTrack& track, int bar, Ticks start, Ticks duration, int pitch, int velocity)
{
    BarAt(track, bar)->InsertNote(new TNote(start, duration, pitch, velocity));
}

std::vector<std::string> NotesOf(const TTrack& track, int bar)
{
    std::vector<std::string> notes;
    for (const TEvent* e = BarAt(track, bar)->GetFirst(); e; e = e->Next())
        if (e->GetType() == EventType::Note)
            notes.push_back(Describe(static_cast<const TNote*>(e)));
    return notes;
}

// The list is sorted so that tests do not depend on the order in which the unfinished list holds
// its notes.
std::vector<std::string> UnfinishedOf(const TTrack& track, int bar)
{
    std::vector<std::string> notes;
    for (const TEventList* node = BarAt(track, bar)->GetUnfinished(); node; node = node->Next())
        notes.push_back(Describe(static_cast<const TNote*>(node->GetEvent())));
    std::sort(notes.begin(), notes.end());
    return notes;
}

// Each note is prefixed with its 1-based bar number, as in "2:0+900@64".
std::vector<std::string> AllNotes(const TTrack& track)
{
    std::vector<std::string> notes;
    int n = 1;
    for (const TBar* bar = track.GetFirst(); bar; bar = bar->Next(), ++n)
        for (const TEvent* e = bar->GetFirst(); e; e = e->Next())
            if (e->GetType() == EventType::Note)
                notes.push_back(std::to_string(n) + ":" + Describe(static_cast<const TNote*>(e)));
    return notes;
}
