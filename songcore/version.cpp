/*
 * Returns the library's version string, taken from the SONGCORE_VERSION macro.
 */
#include "songcore/version.h"

const char* SongcoreVersion() { return SONGCORE_VERSION; }
