#pragma once
// The version of the song library, as built (the program asks the library it loaded).
#include "songcore/export.h"

/// The library's version, "MAJOR.MINOR".
SONGCORE_API const char* SongcoreVersion();
