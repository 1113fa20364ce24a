/*
 * Finds the working, program and resource directories with std::filesystem and turns every error
 * into an empty string instead of an exception. ResourceDirectory passes the environment, the
 * program's directory and the two build-time paths to ChooseResourceDirectory. FindFile looks in
 * the working directory, then the program directory, then the resource directory, each through
 * FileIn.
 */
#include "frame/paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

#ifndef ZELMORA_SOURCE_RESOURCES
// With an empty source path, the last step of ChooseResourceDirectory fails, because IsDir rejects
// an empty name.
#define ZELMORA_SOURCE_RESOURCES ""
#endif
// Where `make install` puts the resources, relative to the installed program's directory.
#ifndef ZELMORA_INSTALLED_RESOURCES
#define ZELMORA_INSTALLED_RESOURCES "../share/zelmora"
#endif

std::string CurrentDirectory()
{
    std::error_code ec;
    const fs::path p = fs::current_path(ec);
    return ec ? std::string() : p.string();
}

std::string ProgramDirectory()
{
    std::error_code ec;
    // /proc/self/exe is the Linux link to the running executable. Without it the result is empty,
    // and the searches beside the program are skipped.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

namespace {
bool IsDir(const std::string& d)
{
    std::error_code ec;
    return !d.empty() && fs::is_directory(d, ec);
}

std::string FindFile(const std::string& workingDir, const std::string& name)
{
    // ProgramDirectory and ResourceDirectory are worked out again on each call. An empty directory
    // is passed over because FileIn returns "" for it.
    for (const std::string& dir : {workingDir, ProgramDirectory(), ResourceDirectory()}) {
        const std::string f = FileIn(dir, name);
        if (!f.empty()) return f;
    }
    return {};
}
}  // namespace

std::string ResourceDirectory()
{
    return ChooseResourceDirectory(std::getenv("ZELMORA_RESOURCES"), ProgramDirectory(), ZELMORA_INSTALLED_RESOURCES,
                                   ZELMORA_SOURCE_RESOURCES);
}

std::string ChooseResourceDirectory(const char* env, const std::string& programDir, const std::string& installedRelative,
                                    const std::string& sourceDir)
{
    // A value in the environment that names no directory is ignored, and the search goes on.
    if (env && IsDir(env)) return env;
    if (IsDir(programDir)) {
        if (const std::string beside = programDir + "/resources"; IsDir(beside)) return beside;
        // An installed program: its resource table in <prefix>/share/zelmora. The build tree
        // has no such folder, so a program run from there goes on to the source tree.
        if (!installedRelative.empty()) {
            // For example, programDir /opt/z/bin with ../share/zelmora becomes
            // /opt/z/share/zelmora.
            const fs::path installed = (fs::path(programDir) / installedRelative).lexically_normal();
            // The installed directory is chosen only when it holds resources.txt, not merely when
            // it exists.
            if (!FileIn(installed.string(), "resources.txt").empty()) return installed.string();
        }
    }
    if (IsDir(sourceDir)) return sourceDir;
    return {};
}

std::string FileIn(const std::string& dir, const std::string& name)
{
    if (dir.empty()) return {};
    const std::string path = dir + "/" + name;
    std::error_code ec;
    return fs::is_regular_file(path, ec) ? path : std::string();
}

std::string FindHelpFile(const std::string& workingDir)
{
    const std::string f = FindFile(workingDir, "zelmora.hlp");
    // The fallback path is returned even when no such file exists, so callers always get a path to
    // open.
    return f.empty() ? workingDir + "/zelmora.hlp" : f;
}

std::string FindInstrumentList(const std::string& workingDir) { return FindFile(workingDir, "zelmora.txt"); }
