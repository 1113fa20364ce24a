#pragma once
// The conductor's arithmetic, free of windows: the song's tempo map and meter map as one list
// of rows in time order, the text of a row, what a typed row means, adding, changing and
// deleting rows on a copy of the maps, and the tempo ramp (one change per beat). Any thread
// (the conductor window calls it on the user-interface thread).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "songcore/meter_map.h"
#include "songcore/position.h"
#include "songcore/tempo_map.h"

class TSong;

namespace conductor {

/// The slowest and fastest tempo a row takes, in quarter notes a minute.
constexpr double kMinBpm = 4.0;
constexpr double kMaxBpm = 1000.0;

/// Both maps of a song, as the song keeps them.
struct TMaps {
    Ticks division = 480;
    std::int32_t firstMicros = 500000;  ///< the tempo at tick 0
    std::vector<TTempoChange> tempi;    ///< after tick 0, in tick order
    TMeter firstMeter;                  ///< the meter at tick 0
    std::vector<TMeterChange> meters;   ///< after tick 0, in tick order
    bool operator==(const TMaps&) const = default;
    TMeterMap MeterMap() const { return TMeterMap(division, firstMeter, meters); }
};
TMaps MapsOf(const TSong& song);

enum class TKind { Meter, Tempo };

/// A row of the list: a meter entry or a tempo, at its tick.
struct TRow {
    Ticks tick = 0;
    TKind kind = TKind::Tempo;
    std::int32_t micros = 500000;  ///< a tempo row's tempo
    TMeter meter;                  ///< a meter row's meter
    bool operator==(const TRow&) const = default;
};

/// Every row in time order; at one tick the meter first.
std::vector<TRow> Rows(const TMaps& maps);
/// Quarter notes a minute of a tempo, two decimals ("128.98").
std::string BpmText(std::int32_t micros);
/// The row as the list shows it: "5:1:0  tempo 120.00", "9:1:0  meter 3/4".
std::string RowText(const TMeterMap& map, const TRow& row);
/// The row as it is typed: "5:1:0 120.00", "9 3/4" (a meter row's position is its bar).
std::string TypedText(const TMeterMap& map, const TRow& row);

/// What a person typed: "POSITION TEMPO" (as 5:1:0 120 or 5:1:0 96.5) or "BAR METER" (as 9 3/4).
struct TTyped {
    TKind kind = TKind::Tempo;
    TPosition position;
    std::int32_t micros = 0;
    TMeter meter;
};
/// Reads a typed row; false with `error` saying why (a sentence) for anything else: a wrong
/// form, a tempo outside kMinBpm .. kMaxBpm, a meter that cannot be kept, a meter change
/// not at the start of a bar.
bool ParseTyped(std::string_view text, TTyped& out, std::string& error);

/// Adds the typed row to maps (one at the same place is replaced). False, maps unchanged, with
/// `error` saying why.
bool AddRow(TMaps& maps, const TTyped& typed, std::string& error);
/// Replaces row `old` with the typed one. The row at tick 0 keeps its place and its kind: only
/// its value changes.
bool ChangeRow(TMaps& maps, const TRow& old, const TTyped& typed, std::string& error);
/// Deletes row `old`; the rows at tick 0 are refused.
bool DeleteRow(TMaps& maps, const TRow& old, std::string& error);

/// A ritardando or accelerando: bars fromBar .. toBar (from 1, both included) get one tempo
/// change on every beat of their meter, going in equal steps of beats a minute from fromBpm on
/// the first beat to toBpm on the last. The changes the range held go; after the range the
/// tempo is what it was before (a change back is added at the range's end when needed).
/// False, maps unchanged, with `error` saying why.
bool ApplyRamp(TMaps& maps, int fromBar, int toBar, double fromBpm, double toBpm, std::string& error);
/// The ramp's changes alone: (tick, microseconds) on every beat of the bars.
std::vector<TTempoChange> RampChanges(const TMeterMap& map, int fromBar, int toBar, double fromBpm, double toBpm);

}  // namespace conductor
