// The note commands on a track of a song, and the same as a step of an edit history.
// Program thread, while the song does not play.
#include "songcore/position.h"
#include "songcore/note_commands.h"

#include "songcore/edit_history.h"
#include "songcore/song.h"

namespace {
// Values for the notes; Refused (with the offending note) or the count of changes.
struct TComputed {
    std::vector<TNoteData> values;
    std::size_t changed = 0;
    bool refused = false;
    std::size_t offending = 0;
    TMoveResult move;
    bool inPlace = false; // starts and lengths kept: the notes change where they are
};

// Runs the command's note function over the values through std::visit; a transpose that would put
// a note out of range refuses the whole command and keeps the index TransposeNotes reports.
TComputed Compute(const TNoteCommand& command, std::vector<TNoteData> values, const TBarRuler& bars,
                  const TNoteBounds& bounds)
{
    TComputed c;
    struct Visitor {
        TComputed& c;
        std::vector<TNoteData>& v;
        const TBarRuler& bars;
        const TNoteBounds& bounds;
        void operator()(const TQuantize& q) { c.changed = QuantizeNotes(v, q, bars, bounds); }
        void operator()(const TTranspose& t)
        {
            c.inPlace = true;
            const std::ptrdiff_t bad = TransposeNotes(v, t.semitones);
            if (bad >= 0) {
                c.refused = true;
                c.offending = static_cast<std::size_t>(bad);
            } else {
                // A transpose of zero counts as no change, so nothing is rewritten.
                c.changed = t.semitones != 0 ? v.size() : 0;
            }
        }
        void operator()(const TVelocityEdit& e)
        {
            c.inPlace = true;
            c.changed = EditVelocity(v, e);
        }
        void operator()(const THumanize& h) { c.changed = HumanizeNotes(v, h, bounds); }
        void operator()(const TMoveBy& m)
        {
            c.move = MoveNotes(v, m.ticks, m.semitones, bounds);
            // A move that shifts only pitch keeps starts and lengths.
            c.inPlace = c.move.ticks == 0;
            c.changed = (c.move.ticks != 0 || c.move.semitones != 0) ? v.size() : 0;
        }
    };
    std::visit(Visitor{c, values, bars, bounds}, command);
    c.values = std::move(values);
    return c;
}

// Bar number (from 1) and bar of tick t.
std::pair<long long, TBarSpan> BarNumberOf(const TBarRuler& bars, Ticks t)
{
    // Walks bar by bar from tick 0: with bars of 1920 ticks, t of 4000 stops at bar 3, starting at
    // 3840.
    long long number = 1;
    TBarSpan bar = bars.BarAt(0);
    while (bar.End() <= t) {
        bar = bars.BarAt(bar.End());
        ++number;
    }
    return {number, bar};
}
} // namespace

TNoteCommandResult EditTrackNotes(TTrack& t, std::span<TNote* const> selection, const TNoteCommand& command,
                                  const TBarRuler& bars)
{
    TNoteCommandResult r;
    // An empty selection means every note of the track.
    const std::vector<TNoteAt> notes = selection.empty() ? TrackNotes(t) : SelectedNotes(t, selection);
    const TNoteBounds bounds = BoundsOf(t);
    TComputed c = Compute(command, DataOf(notes), bars, bounds);
    r.move = c.move;
    // On refusal nothing is written and the same notes come back, so the window keeps its
    // selection.
    if (c.refused) {
        r.status = TNoteCommandResult::Refused;
        r.offending = notes[c.offending].data;
        for (const TNoteAt& n : notes)
            r.notes.push_back(n.note);
        return r;
    }
    r.changed = c.changed;
    // With no change the track is left alone and the notes returned are the ones given.
    if (c.changed == 0) {
        for (const TNoteAt& n : notes)
            r.notes.push_back(n.note);
        return r;
    }
    // Each computed value is held within the track's bounds, as ReplaceNotes requires.
    for (TNoteData& v : c.values)
        v = LimitToTrack(v, bounds);
    // Apart keeps notes a command brings together from merging.
    r.notes = ReplaceNotes(t, notes, c.values, TNotePlacement::Apart);
    r.status = TNoteCommandResult::Done;
    return r;
}

TNoteCommandResult EditNotesStep(TSong& song, TEditHistory& history, int track, std::span<TNote* const> selection,
                                 const TNoteCommand& command)
{
    TNoteCommandResult r;
    // Notes may change only while the song neither plays nor records.
    if (song.IsPlaying() || song.IsRecording()) {
        r.status = TNoteCommandResult::Blocked;
        r.problem = song.IsRecording() ? "A recording is under way. Stop it first, then make the change."
                                       : "The song is playing. Stop it first, then make the change.";
        return r;
    }
    TTrack* t = song.GetTrack(track);
    if (!t) {
        r.status = TNoteCommandResult::NoTrack;
        r.problem = "The song has no track " + std::to_string(track) + ".";
        return r;
    }
    // Begin and End bracket the whole edit as one history step, and the track is touched before
    // any of its notes change.
    history.Begin(song);
    history.TouchTrack(track, true);
    r = EditTrackNotes(*t, selection, command, SongBarRuler(song));
    history.End();
    if (r.status == TNoteCommandResult::Refused) {
        // Only a transpose passes its semitones; any other command passes 0.
        const int semitones = std::holds_alternative<TTranspose>(command) ? std::get<TTranspose>(command).semitones : 0;
        r.problem = TransposeRefusalText(track, r.offending, semitones, SongBarRuler(song), song.GetDivision());
    }
    // The song is marked as modified only when notes were written.
    if (r.status == TNoteCommandResult::Done)
        song.SetFileModify();
    return r;
}

std::string TransposeRefusalText(int track, const TNoteData& note, int semitones, const TBarRuler& bars,
                                 Ticks division)
{
    const auto [number, bar] = BarNumberOf(bars, note.start);
    const Ticks offset = note.start - bar.start;
    // Without a meter map a beat is taken as division ticks: division 480 and offset 1000 give
    // beat 3, tick 40.
    const Ticks beatLength = division > 0 ? division : 1;
    // From the meter map when the bars come from one (a beat is the bar's denominator note).
    TPosition at{static_cast<std::int32_t>(number), static_cast<std::int32_t>(offset / beatLength + 1),
                 static_cast<std::int32_t>(offset % beatLength)};
    if (const TMeterMap* map = bars.Map()) at = PositionAt(*map, note.start);
    const std::string by = (semitones > 0 ? "+" : "") + std::to_string(semitones);
    // The sum is taken in long long, and above or below the pitch range picks the wording.
    const bool above = static_cast<long long>(note.pitch) + semitones > TNoteBounds::kHighestPitch;
    return "Track " + std::to_string(track) + ": transposing by " + by + " would take the note of pitch " +
           std::to_string(note.pitch) + " at bar " + std::to_string(at.bar) + ", beat " + std::to_string(at.beat) +
           ", tick " + std::to_string(at.tick) + (above ? " above pitch 127." : " below pitch 0.");
}
