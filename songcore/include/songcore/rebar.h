#pragma once
// A new meter for a song that has bars: every track is rebuilt on the new bar length with every
// event at the absolute tick it had. Program thread, not while the song plays.
#include "songcore/export.h"
#include "songcore/meter.h"
#include "songcore/song_image.h"

class TSong;

/// The image of a track whose bars were oldLength ticks long, made over into bars of newLength
/// ticks: each event keeps its absolute tick (bar x length + start) and its place among the
/// others; a note is listed as unfinished in every later bar it reaches, in the order the
/// model's own insertion gives; the bars cover at least the ticks the old bars covered.
SONGCORE_API TTrackImage RebarTrackImage(const TTrackImage& image, Ticks oldLength, Ticks newLength);

/// Sets the song's meter at tick 0 and rebuilds every track on the bar length it gives, with
/// every event at its tick. The meter changes after tick 0 and the tempo map stay as they are.
/// False, nothing changed, for a meter that is not MeterUsable or while the song plays.
SONGCORE_API bool RebarSong(TSong& song, const TMeter& meter);
