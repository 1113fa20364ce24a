#pragma once
// Where a save writes. A symbolic link is followed to the file it names (a link to a link
// too), so that a save replaces the linked file and the link stays; a name that leads to a
// folder, a device, a named pipe or a socket is refused, since replacing it would destroy it
// or write where the user did not mean. A link whose target does not exist (dangling) leads
// to that target: the save creates it, as a shell's "> link" would. No thread restriction.
#include <string>

struct TSaveTarget {
    std::string path;    ///< the file the save replaces or creates
    std::string refusal; ///< why a save must not write there ("" when it may)
};

/// Follows name through symbolic links (relative ones from the link's folder, at most 40).
TSaveTarget ResolveSaveTarget(const std::string& name);

/// What a save to name would meet before it writes a byte: the refusal of ResolveSaveTarget,
/// or why no file can be created beside the target (a missing folder, no permission), as a
/// phrase; "" when a save can start. Creates and removes a hidden file beside the target.
std::string SaveProblem(const std::string& name);
