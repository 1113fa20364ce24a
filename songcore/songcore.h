#pragma once
// The song library's public interface: the song model (links, events, bars, tracks, song,
// bar-range edits and the diagnostic listing) and the engine (playback, recording, rendering).
#include "export.h"
#include "link.h"
#include "event.h"
#include "bar.h"
#include "track.h"
#include "song.h"
#include "render.h"
