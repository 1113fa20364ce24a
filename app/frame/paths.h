#pragma once
// Where the program finds its files: the directory current at start, the directory of the
// program itself, and its resource directory. Paths use '/'. Any thread.
#include <string>

/// The current directory, or "" when it cannot be determined.
std::string CurrentDirectory();
/// The directory holding the running program, or "".
std::string ProgramDirectory();
/// The resource directory: $ZELMORA_RESOURCES, else "resources" beside the program, else the
/// installed resources (share/zelmora of the prefix the program is installed in), else the
/// resources of the source tree. "" when none exists.
std::string ResourceDirectory();
/// The choice ResourceDirectory makes, from its inputs: the value of $ZELMORA_RESOURCES (null
/// when unset), the program's directory, the installed resources relative to it
/// ("../share/zelmora") and the source tree's resources. Each is taken only when it exists.
std::string ChooseResourceDirectory(const char* env, const std::string& programDir, const std::string& installedRelative,
                                    const std::string& sourceDir);
/// `dir`/`name` when that file exists, else "".
std::string FileIn(const std::string& dir, const std::string& name);
/// The help file: "zelmora.hlp" in workingDir, else beside the program, else in the resource
/// directory; workingDir + "/zelmora.hlp" when none exists (the viewer reports it).
std::string FindHelpFile(const std::string& workingDir);
/// The instrument list "zelmora.txt", looked for in the same places; "" when none exists.
std::string FindInstrumentList(const std::string& workingDir);
