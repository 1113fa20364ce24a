#pragma once
// How the tests print a note's values: "start+duration@pitch v velocity".
#include <ostream>

#include "songcore/note_data.h"

inline void PrintTo(const TNoteData& n, std::ostream* out)
{
    *out << n.start << '+' << n.duration << '@' << n.pitch << " v" << n.velocity;
}
