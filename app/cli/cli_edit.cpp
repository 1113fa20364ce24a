// The note edits of --convert. Program thread.
#include "cli/cli_edit.h"

#include <algorithm>

#include "cli/cli_io.h"
#include "songcore/song.h"

// The four option names ParseCliEdits reads, each followed by a blank.
const char* const kCliEditOptions = "--tracks --quantize --transpose --velocity-scale ";

namespace {
// Upper bound of --velocity-scale, in percent; used both by the check and by its message.
constexpr int kMaxScale = 1000;

// Quotes the value, or says "an empty value": Wrong("--transpose", "x", "a number") reports
// --transpose: "x" is not a number.
void Wrong(const std::string& option, const std::string& value, const std::string& what)
{
    CliError(option + ": " + (value.empty() ? "an empty value" : "\"" + value + "\"") + " is not " + what);
}

// A whole number with an optional sign, at most 9 digits.
bool SignedNumber(const std::string& text, int& value)
{
    // One leading sign is stripped and the rest parsed by CliNumber: "-5" gives -5, while "-" and
    // "+-3" fail because the rest is empty or not digits.
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        if (!CliNumber(text.substr(1), value))
            return false;
        if (text[0] == '-')
            value = -value;
        return true;
    }
    return CliNumber(text, value);
}

// Splits at commas and parses each piece with CliNumber, appending to tracks; an empty piece, as
// in "1,,2" or "1,", fails. Duplicates are kept here and dropped by ApplyCliEdits.
bool ParseTracks(const std::string& text, std::vector<int>& tracks)
{
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        int n = 0;
        if (!CliNumber(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from), n))
            return false;
        tracks.push_back(n);
        if (comma == std::string::npos)
            return true;
        from = comma + 1;
    }
}

// The grid is the text before the first comma (the whole text when there is none) and must not be
// off; strength defaults to 100. "1/8t,50" gives grid 1/8t with strength 50. The grid's division
// is set later from the song.
bool ParseQuantize(const std::string& text, TQuantize& q)
{
    const std::size_t comma = text.find(',');
    TSnap snap;
    if (!ParseSnap(text.substr(0, comma), snap) || snap.IsOff())
        return false;
    q.grid.snap = snap;
    q.strength = 100;
    if (comma != std::string::npos) {
        int strength = 0;
        if (!CliNumber(text.substr(comma + 1), strength) || strength < 1 || strength > 100)
            return false;
        q.strength = strength;
    }
    return true;
}

// Runs command on every note of track i; Refused tells the sentence.
bool RunOnTrack(TSong& song, int i, const TNoteCommand& command, const std::string& path)
{
    const TNoteCommandResult r = EditTrackNotes(*song.GetTrack(i), {}, command, SongBarRuler(song));
    // Any status other than Refused counts as done.
    if (r.status != TNoteCommandResult::Refused)
        return true;
    // Only a transposition has semitones to name in the refusal text; other commands pass 0.
    const int semitones = std::holds_alternative<TTranspose>(command) ? std::get<TTranspose>(command).semitones : 0;
    CliError(path + ": " + TransposeRefusalText(i, r.offending, semitones, SongBarRuler(song), song.GetDivision()) +
             " Nothing was written.");
    return false;
}
} // namespace

// Reads the options in a fixed order and stops at the first wrong one, which may leave edits
// partly filled; only the options given set a field.
bool ParseCliEdits(const TCliArgs& args, TCliEdits& edits)
{
    const auto& o = args.options;
    if (auto it = o.find("--tracks"); it != o.end()) {
        std::vector<int> tracks;
        if (!ParseTracks(it->second, tracks)) {
            Wrong("--tracks", it->second, "a list of track numbers counted from 0, such as 1,2");
            return false;
        }
        edits.tracks = tracks;
    }
    if (auto it = o.find("--quantize"); it != o.end()) {
        TQuantize q;
        if (!ParseQuantize(it->second, q)) {
            Wrong("--quantize", it->second,
                  "a grid 1/1, 1/2, 1/4, 1/8, 1/16 or 1/32 (with t for a triplet or . for a dotted value), "
                  "followed by ,STRENGTH from 1 to 100 if wanted, such as 1/16 or 1/8t,50");
            return false;
        }
        edits.quantize = q;
    }
    if (auto it = o.find("--transpose"); it != o.end()) {
        int n = 0;
        // The range is checked after the sign is applied, so "-128" parses but is refused.
        if (!SignedNumber(it->second, n) || n < -127 || n > 127) {
            Wrong("--transpose", it->second, "a number of semitones from -127 to 127");
            return false;
        }
        edits.transpose = n;
    }
    if (auto it = o.find("--velocity-scale"); it != o.end()) {
        int n = 0;
        if (!CliNumber(it->second, n) || n < 1 || n > kMaxScale) {
            Wrong("--velocity-scale", it->second, "a percentage from 1 to " + std::to_string(kMaxScale));
            return false;
        }
        edits.velocityScale = n;
    }
    // --tracks with no edit to apply is refused rather than ignored.
    if (edits.tracks && !edits.Any()) {
        CliError("--tracks chooses the tracks of --quantize, --transpose or --velocity-scale: give one of them");
        return false;
    }
    return true;
}

int ApplyCliEdits(TSong& song, const TCliEdits& edits, const std::string& path)
{
    const int count = song.GetTracksNum();
    std::vector<int> tracks;
    if (edits.tracks) {
        for (int i : *edits.tracks) {
            // Only the upper bound needs checking, since CliNumber never yields a negative track.
            if (i >= count) {
                CliError(path + ": --tracks " + std::to_string(i) + ": the song has no track " + std::to_string(i) +
                         " (its tracks are 0 to " + std::to_string(count - 1) + "). Nothing was written.");
                return cli_exit::kUsage;
            }
            // Duplicates are dropped and the list is sorted: --tracks 3,1,3 on a four-track song
            // gives 1, 3.
            if (std::find(tracks.begin(), tracks.end(), i) == tracks.end())
                tracks.push_back(i);
        }
    } else {
        for (int i = 0; i < count; ++i)
            tracks.push_back(i);
    }
    std::sort(tracks.begin(), tracks.end());
    // Channel 10 (percussion) is transposed only when --tracks names its track.
    std::vector<int> transposed;
    for (int i : tracks)
        if (edits.tracks || song.GetTrack(i)->GetChannel() != 10)
            transposed.push_back(i);
    // A transposition that would leave 0 .. 127 is refused before anything changes, so the
    // note it names is where the file has it.
    if (edits.transpose) {
        for (int i : transposed) {
            // The check works on a copy of the notes. A non-negative result of TransposeNotes
            // indexes a note in that copy that cannot be moved.
            std::vector<TNoteData> notes = DataOf(TrackNotes(*song.GetTrack(i)));
            const std::ptrdiff_t bad = TransposeNotes(notes, *edits.transpose);
            if (bad >= 0) {
                CliError(path + ": " +
                         TransposeRefusalText(i, notes[static_cast<std::size_t>(bad)], *edits.transpose,
                                              SongBarRuler(song), song.GetDivision()) +
                         " Nothing was written.");
                return cli_exit::kUsage;
            }
        }
    }
    if (edits.quantize) {
        TQuantize q = *edits.quantize;
        // The grid division is the song's, known only once the song is read.
        q.grid.division = song.GetDivision();
        for (int i : tracks)
            RunOnTrack(song, i, q, path);
    }
    // A refusal here returns 64 after quantizing has already changed the song, which is why the
    // song must then not be written.
    if (edits.transpose)
        for (int i : transposed)
            if (!RunOnTrack(song, i, TTranspose{*edits.transpose}, path))
                return cli_exit::kUsage;
    if (edits.velocityScale)
        for (int i : tracks)
            RunOnTrack(song, i, TVelocityEdit{TVelocityEdit::Scale, *edits.velocityScale}, path);
    return 0;
}
