#pragma once
// The song library's public interface: the song model (links, events, bars, tracks, song,
// bar-range edits and the diagnostic listing) and the engine (playback, recording, rendering).
#include "songcore/export.h"
#include "songcore/link.h"
#include "songcore/event.h"
#include "songcore/bar.h"
#include "songcore/track.h"
#include "songcore/song.h"
#include "songcore/meter.h"
#include "songcore/rebar.h"
#include "songcore/tempo_map.h"
#include "songcore/render.h"
