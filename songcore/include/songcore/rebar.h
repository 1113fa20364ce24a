#pragma once
// A new meter map for a song that has bars: every track is rebuilt on the new bars with every
// event at the absolute tick it had. Program thread, not while the song plays.
#include <vector>

#include "songcore/export.h"
#include "songcore/meter.h"
#include "songcore/meter_map.h"
#include "songcore/song_image.h"

class TSong;

/// The image of a track whose bars were those of oldMap, made over into the bars of newMap:
/// each event keeps its absolute tick (its bar's start + its start) and its place among the
/// others; a note is listed as unfinished in every later bar it reaches, in the order the
/// model's own insertion gives; the bars cover at least the ticks the old bars covered.
SONGCORE_API TTrackImage RebarTrackImage(const TTrackImage& image, const TMeterMap& oldMap, const TMeterMap& newMap);

/// Sets the song's meter at tick 0 and rebuilds every track on the bars it gives, with every
/// event at its tick (TSong::SetMeter). The meter changes after tick 0 and the tempo map stay
/// as they are. False, nothing changed, for a meter that is not MeterUsable or while the song
/// plays.
SONGCORE_API bool RebarSong(TSong& song, const TMeter& meter);

/// Images of the song's tracks with their content (empty when no track has a bar), for
/// PutRebarredTracks after a change of the meter map.
SONGCORE_API std::vector<TTrackImage> TakeBarredTracks(const TSong& song);
/// Puts back the images TakeBarredTracks took while the song's bars were oldMap's, each made
/// over into the song's bars now (RebarTrackImage).
SONGCORE_API void PutRebarredTracks(TSong& song, const std::vector<TTrackImage>& images, const TMeterMap& oldMap);
