#include "frame/paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

#ifndef ZELMORA_SOURCE_RESOURCES
#define ZELMORA_SOURCE_RESOURCES ""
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
    for (const std::string& dir : {workingDir, ProgramDirectory(), ResourceDirectory()}) {
        const std::string f = FileIn(dir, name);
        if (!f.empty()) return f;
    }
    return {};
}
}  // namespace

std::string ResourceDirectory()
{
    if (const char* env = std::getenv("ZELMORA_RESOURCES"); env && IsDir(env)) return env;
    const std::string beside = ProgramDirectory() + "/resources";
    if (IsDir(ProgramDirectory()) && IsDir(beside)) return beside;
    if (IsDir(ZELMORA_SOURCE_RESOURCES)) return ZELMORA_SOURCE_RESOURCES;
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
    return f.empty() ? workingDir + "/zelmora.hlp" : f;
}

std::string FindInstrumentList(const std::string& workingDir) { return FindFile(workingDir, "zelmora.txt"); }
