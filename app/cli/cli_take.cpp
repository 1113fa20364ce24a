#include "cli/cli_take.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "cli/cli_io.h"
#include "midifile/save_target.h"

namespace {

// The name that says what the file is and when it was recorded, with a number added when a
// file of that name is there already.
std::string FreeName(const std::string& folder, int attempt)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return folder + "/zelmora-unsaved-take-" + stamp + (attempt ? "-" + std::to_string(attempt + 1) : "") + ".mid";
}

} // namespace

bool CliSaveTakeElsewhere(TSong& song)
{
    std::vector<std::string> folders;
    for (const char* name : {"HOME", "TMPDIR"})
        if (const char* v = std::getenv(name); v && *v)
            folders.push_back(v);
    folders.push_back("/tmp");
    TCliBoxes boxes; // the writer's box, if any, is not for a person here
    for (const std::string& folder : folders) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string path = FreeName(folder, attempt);
            struct stat st;
            if (::lstat(path.c_str(), &st) == 0)
                continue; // never over an existing file
            if (!SaveProblem(path).empty())
                break; // this folder will not take it
            TCliFileIO io(&song);
            if (io.SaveFile(path.c_str()) != TMidiFileIO::kOk)
                break;
            CliError("the take is saved as " + path + " instead");
            return true;
        }
    }
    CliError("the take could not be saved anywhere: it is lost");
    return false;
}
