#pragma once
// The note commands of the song library in one include: note values and bounds, the snap grid,
// the pure transforms, reading and writing a track's notes, and the commands as undoable steps.
#include "songcore/note_data.h"
#include "songcore/snap_grid.h"
#include "songcore/note_transforms.h"
#include "songcore/track_notes.h"
#include "songcore/note_commands.h"
