// The conductor's arithmetic. Any thread.
#include "editors/conductor/conductor_rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "songcore/song.h"

namespace conductor {

namespace {

// ParseTyped refuses a typed bar above this, and ApplyRamp refuses a ramp that ends above it.
constexpr int kMaxBar = 100000;  // the farthest bar a row or a ramp may name

// This gives microseconds per quarter note, rounded to the nearest. For example, 120 gives 500000
// and 96.5 gives 621761.66, which rounds to 621762. ParseTyped and ApplyRamp check the tempo
// against kMinBpm first, so a zero does not reach this call from them.
std::int32_t MicrosOfBpm(double bpm) { return static_cast<std::int32_t>(std::lround(60000000.0 / bpm)); }

// A tempo typed in beats a minute: digits with at most one decimal point.
bool ReadBpm(std::string_view text, double& bpm)
{
    // Only digits and at most one point are accepted, in at most 12 characters. "120", "96.5",
    // ".5" and "120." pass; "-3", "1e3" and a lone "." fail.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789.") != std::string_view::npos ||
        std::count(text.begin(), text.end(), '.') > 1 || text == ".")
        return false;
    // strtod needs a terminated string, and a string_view's data need not be terminated, so the
    // text is copied first.
    const std::string copy(text);
    bpm = std::strtod(copy.c_str(), nullptr);
    return true;
}

bool ReadWholeNumber(std::string_view text, int& out)
{
    // from_chars must use up the whole text. It reads a leading minus, so "-3" gives -3, and
    // ParseTyped's n < 1 check refuses it. "3x" and "+3" fail here.
    if (text.empty() || text.size() > 6) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

const char kFormText[] =
    "Type a position and a tempo in beats a minute, as 5:1:0 120, or a bar and a meter, as 9 3/4.";

// The sentence is built from the constants, so it follows them: %.0f writes 4.0 and 1000.0 as "4"
// and "1000".
std::string RangeText()
{
    char text[96];
    std::snprintf(text, sizeof text, "A tempo must lie between %.0f and %.0f beats a minute.", kMinBpm, kMaxBpm);
    return text;
}

// The tick a typed row stands at, on the maps as they are.
Ticks TickOf(const TMaps& maps, const TTyped& typed)
{
    // The tick is read on the maps as they are, before the row is added. A meter row's bar counts
    // from 1 but BarStart counts from 0, so bar 9 lands at BarStart(8).
    const TMeterMap map = maps.MeterMap();
    if (typed.kind == TKind::Meter) return map.BarStart(typed.position.bar - 1);
    return TickAt(map, typed.position);
}

void PutTempo(TMaps& maps, Ticks tick, std::int32_t micros)
{
    // A tick of 0 or less replaces the starting tempo. This keeps tempi holding only changes after
    // tick 0.
    if (tick <= 0) {
        maps.firstMicros = micros;
        return;
    }
    // lower_bound keeps tempi in tick order, and a change already at the same tick is overwritten,
    // so no tick appears twice. For example, with changes at 960 and 1920, putting 1440 inserts
    // between them, while putting 1920 replaces that change's value.
    auto at = std::lower_bound(maps.tempi.begin(), maps.tempi.end(), tick,
                               [](const TTempoChange& c, Ticks t) { return c.nTick < t; });
    if (at != maps.tempi.end() && at->nTick == tick) at->nMicros = micros;
    else maps.tempi.insert(at, TTempoChange{tick, micros});
}

// This works like PutTempo, for the meter list and firstMeter.
void PutMeter(TMaps& maps, Ticks tick, const TMeter& meter)
{
    if (tick <= 0) {
        maps.firstMeter = meter;
        return;
    }
    auto at = std::lower_bound(maps.meters.begin(), maps.meters.end(), tick,
                               [](const TMeterChange& c, Ticks t) { return c.nTick < t; });
    if (at != maps.meters.end() && at->nTick == tick) at->meter = meter;
    else maps.meters.insert(at, TMeterChange{tick, meter});
}

// Every entry of the row's kind at the row's tick is erased. The tick-0 values live in firstMicros
// and firstMeter, not in the lists, so for them Remove finds nothing and returns false.
bool Remove(TMaps& maps, const TRow& row)
{
    if (row.kind == TKind::Tempo) {
        const auto n = std::erase_if(maps.tempi, [&](const TTempoChange& c) { return c.nTick == row.tick; });
        return n > 0;
    }
    const auto n = std::erase_if(maps.meters, [&](const TMeterChange& c) { return c.nTick == row.tick; });
    return n > 0;
}

}  // namespace

TMaps MapsOf(const TSong& song)
{
    TMaps m;
    // A division of 0 or less becomes 1, so the maps never carry a division that is not positive.
    m.division = song.GetDivision() > 0 ? song.GetDivision() : 1;
    m.firstMicros = song.GetTempoMicros();
    m.tempi = song.GetTempoChanges();
    m.firstMeter = song.GetMeter();
    m.meters = song.GetMeterChanges();
    return m;
}

std::vector<TRow> Rows(const TMaps& maps)
{
    std::vector<TRow> rows;
    // The two tick-0 rows come from the first values, ahead of the lists' rows. The stable sort
    // puts a meter before a tempo at the same tick, because Meter is declared first in TKind.
    rows.push_back(TRow{0, TKind::Meter, 0, maps.firstMeter});
    rows.push_back(TRow{0, TKind::Tempo, maps.firstMicros, {}});
    for (const TMeterChange& c : maps.meters) rows.push_back(TRow{c.nTick, TKind::Meter, 0, c.meter});
    for (const TTempoChange& c : maps.tempi) rows.push_back(TRow{c.nTick, TKind::Tempo, c.nMicros, {}});
    std::stable_sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.kind < b.kind;
    });
    return rows;
}

std::string BpmText(std::int32_t micros)
{
    char text[32];
    // A tempo of 0 or less microseconds is shown as if it were 1, which avoids dividing by zero.
    // 500000 gives "120.00".
    std::snprintf(text, sizeof text, "%.2f", 60000000.0 / double(micros > 0 ? micros : 1));
    return text;
}

std::string RowText(const TMeterMap& map, const TRow& row)
{
    std::string pos = FormatPosition(PositionAt(map, row.tick));
    // The position is padded to 12 columns so that the kinds line up: "5:1:0" gets seven spaces. A
    // longer position is not cut.
    if (pos.size() < 12) pos.resize(12, ' ');
    if (row.kind == TKind::Tempo) return pos + "tempo " + BpmText(row.micros);
    return pos + "meter " + std::to_string(row.meter.nNumerator) + "/" + std::to_string(row.meter.nDenominator);
}

std::string TypedText(const TMeterMap& map, const TRow& row)
{
    // This is the text the Add and Change dialogs start from. A tempo row shows its full position,
    // while a meter row shows only its bar.
    const TPosition p = PositionAt(map, row.tick);
    if (row.kind == TKind::Tempo) return FormatPosition(p) + " " + BpmText(row.micros);
    return std::to_string(p.bar) + " " + std::to_string(row.meter.nNumerator) + "/" +
           std::to_string(row.meter.nDenominator);
}

// Spaces are trimmed from both ends, then the text splits at its first blank. The part after it
// must be one word once its leading spaces are dropped. A slash picks a meter, and anything else
// is read as a tempo. out is written only on success. For example, "5:1:0  96.5" gives a tempo of
// 621762 microseconds, and "9 3/4" gives a meter at bar 9.
bool ParseTyped(std::string_view text, TTyped& out, std::string& error)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) {
        error = kFormText;
        return false;
    }
    std::string_view position = text.substr(0, blank);
    std::string_view value = text.substr(blank + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    TTyped t;
    if (!ParsePosition(position, t.position) || value.empty() || value.find(' ') != std::string_view::npos) {
        error = kFormText;
        return false;
    }
    if (t.position.bar > kMaxBar) {
        error = "A position must lie within the first " + std::to_string(kMaxBar) + " bars.";
        return false;
    }
    const std::size_t slash = value.find('/');
    if (slash != std::string_view::npos) {
        int n = 0, d = 0;
        if (!ReadWholeNumber(value.substr(0, slash), n) || !ReadWholeNumber(value.substr(slash + 1), d)) {
            error = kFormText;
            return false;
        }
        t.kind = TKind::Meter;
        t.meter = DefaultMeter(n, d);
        if (n < 1 || !MeterUsable(t.meter)) {
            error = "A meter takes 1 to 255 beats of a whole, half, quarter, eighth, ... or 128th note (as 3/4 "
                    "or 7/8).";
            return false;
        }
        // A meter must start a bar. The message gives the bar and value back: "9:2:0 3/4" is
        // answered with "as 9 3/4.".
        if (t.position.beat != 1 || t.position.tick != 0) {
            error = "A meter change starts a bar: type its bar alone, as " + std::to_string(t.position.bar) + " " +
                    std::string(value) + ".";
            return false;
        }
    } else {
        double bpm = 0;
        if (!ReadBpm(value, bpm)) {
            error = kFormText;
            return false;
        }
        if (bpm < kMinBpm || bpm > kMaxBpm) {
            error = RangeText();
            return false;
        }
        t.kind = TKind::Tempo;
        t.micros = MicrosOfBpm(bpm);
    }
    out = t;
    return true;
}

// AddRow always succeeds and leaves error untouched. The tick is found on the maps before the row
// goes in, and a row of the same kind at that tick is replaced.
bool AddRow(TMaps& maps, const TTyped& typed, std::string& error)
{
    (void)error;
    const Ticks tick = TickOf(maps, typed);
    if (typed.kind == TKind::Tempo) PutTempo(maps, tick, typed.micros);
    else PutMeter(maps, tick, typed.meter);
    return true;
}

bool ChangeRow(TMaps& maps, const TRow& old, const TTyped& typed, std::string& error)
{
    if (old.tick == 0) {
        // A tick-0 row must keep its kind, and the typed position must equal a default TPosition.
        // Only then is the value written through AddRow.
        if (typed.kind != old.kind || typed.position != TPosition{}) {
            error = old.kind == TKind::Tempo
                        ? "The first tempo stays at 1:1:0: change its tempo only (as 1:1:0 96)."
                        : "The first meter stays at bar 1: change its meter only (as 1 3/4).";
            return false;
        }
        return AddRow(maps, typed, error);
    }
    // The work is done on a copy, so maps change only once the whole step has worked. The result
    // of Remove is not checked, so the typed row is added even when the old one is already gone.
    TMaps changed = maps;
    Remove(changed, old);
    // The new place is read on the maps without the old row (a moved meter change re-bars).
    if (!AddRow(changed, typed, error)) return false;
    maps = std::move(changed);
    return true;
}

bool DeleteRow(TMaps& maps, const TRow& old, std::string& error)
{
    // The tick-0 values are not held in the lists, so they can only be changed, never deleted.
    // When Remove finds nothing, the row has already left the maps.
    if (old.tick == 0) {
        error = old.kind == TKind::Tempo ? "The tempo at the start of the song cannot be deleted: change it instead."
                                         : "The meter at the start of the song cannot be deleted: change it instead.";
        return false;
    }
    if (!Remove(maps, old)) {
        error = "That row is no longer in the song.";
        return false;
    }
    return true;
}

std::vector<TTempoChange> RampChanges(const TMeterMap& map, int fromBar, int toBar, double fromBpm, double toBpm)
{
    std::vector<Ticks> beats;
    // The bars count from 1, and the meter map counts them from 0. Every beat of every bar in the
    // range adds its tick to beats.
    for (int bar = fromBar - 1; bar <= toBar - 1; ++bar) {
        const TBarSpan span = map.Bar(bar);
        const TMeter meter = map.MeterOfBar(bar);
        for (std::int64_t k = 0; k < meter.nNumerator; ++k) {
            const std::int64_t offset = map.BeatOffset(meter, k);
            if (offset >= span.length) break;  // a bar cut short by a meter change
            beats.push_back(span.start + static_cast<Ticks>(offset));
        }
    }
    std::vector<TTempoChange> out;
    const std::size_t n = beats.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A single beat would make n − 1 zero, so it simply gets toBpm. For other counts the tempo
        // moves in equal steps. For example, two bars of 4/4 from 120 to 92 give 8 beats at 120,
        // 116, … 92, each 28 / 7 = 4 lower.
        const double bpm = n == 1 ? toBpm : fromBpm + (toBpm - fromBpm) * double(i) / double(n - 1);
        out.push_back(TTempoChange{beats[i], MicrosOfBpm(bpm)});
    }
    return out;
}

bool ApplyRamp(TMaps& maps, int fromBar, int toBar, double fromBpm, double toBpm, std::string& error)
{
    if (fromBar < 1 || toBar < fromBar || toBar > kMaxBar) {
        error = "A ramp runs from a bar to the same or a later one, within the first " + std::to_string(kMaxBar) +
                " bars.";
        return false;
    }
    if (fromBpm < kMinBpm || fromBpm > kMaxBpm || toBpm < kMinBpm || toBpm > kMaxBpm) {
        error = RangeText();
        return false;
    }
    const TMeterMap map = maps.MeterMap();
    // The range covers the ticks from the start of fromBar up to, but not including, the start of
    // the bar after toBar.
    const Ticks start = map.BarStart(fromBar - 1);
    const Ticks end = map.BarStart(toBar);
    // The tempo in force after the range, as it is now.
    const TTempoView view{TempoTickTime(maps.firstMicros, maps.division), maps.tempi, maps.division};
    // upTo is the number of tempi that TempoChangesUpTo counts for end. The last of these gives
    // the tempo in force after the range.
    const std::size_t upTo = TempoChangesUpTo(view, end);
    const std::int32_t after = upTo == 0 ? maps.firstMicros : maps.tempi[upTo - 1].nMicros;
    // A change already at end survives the erase below, which removes only ticks before end, so no
    // change back is needed then.
    const bool changeAtEnd = upTo > 0 && maps.tempi[upTo - 1].nTick == end;
    TMaps changed = maps;
    std::erase_if(changed.tempi, [&](const TTempoChange& c) { return c.nTick >= start && c.nTick < end; });
    const std::vector<TTempoChange> ramp = RampChanges(map, fromBar, toBar, fromBpm, toBpm);
    for (const TTempoChange& c : ramp) PutTempo(changed, c.nTick, c.nMicros);
    // The tempo after the range is put back at end unless the ramp already finishes on it. For
    // example, with 100 throughout, a ramp of bars 5 to 6 from 120 to 92 adds a change back to 100
    // at the start of bar 7.
    if (!changeAtEnd && (ramp.empty() || ramp.back().nMicros != after)) PutTempo(changed, end, after);
    maps = std::move(changed);
    return true;
}

}  // namespace conductor
