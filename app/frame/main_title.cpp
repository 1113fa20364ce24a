/*
 * Builds the caption from the path's last part: "/x/song.mid" with changes gives "song.mid* - "
 * and the program name.
 */
#include "frame/main_title.h"

std::string MainTitle(const std::string& program, bool hasSong, const std::string& path, bool modified)
{
    if (!hasSong) return program;
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A path that ends in '/' also gives an empty name, so it shows as Untitled.
    if (name.empty()) name = "Untitled";
    return name + (modified ? "*" : "") + " - " + program;
}
