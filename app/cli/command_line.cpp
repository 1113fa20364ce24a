// The command line: which mode the arguments ask for, their options, and the dispatch. The
// modes themselves are in cli_*.cpp.
#include "cli/command_line.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_edit.h"
#include "cli/cli_io.h"
#include "cli/cli_modes.h"
#include "songcore/version.h"

namespace {

struct TMode {
    const char* name;
    int (*run)(const TCliArgs&);
    int words;                  ///< plain arguments required
    const char* options;        ///< options taking a value, each followed by a blank
    const char* usage;
};

constexpr TMode kModes[] = {
    {"--listing", &CliListing, 1, "", "--listing FILE"},
    {"--convert", &CliConvert, 2, "--tracks --quantize --transpose --velocity-scale ",
     "--convert IN OUT [--tracks LIST] [--quantize GRID[,STRENGTH]] [--transpose N] [--velocity-scale PERCENT]"},
    {"--devices", &CliDevices, 0, "", "--devices"},
    {"--play", &CliPlay, 1, "--output --clock-out --clock-in --jack-transport ",
     "--play FILE [--output N] [--clock-out N]... [--clock-in N] [--jack-transport MODE]"},
    {"--record", &CliRecord, 1, "--input --output --monitor --song --seconds ",
     "--record OUT [--input N] [--output N] [--monitor N] [--song FILE] [--seconds S]"},
    {"--render", &CliRender, 2, "", "--render FILE OUT.wav"},
    {"--info", &CliInfo, 1, "", "--info FILE"},
};

void PrintUsage(std::FILE* to)
{
    std::fprintf(to, "usage: zelmora [FILE]\n");
    for (const TMode& m : kModes)
        std::fprintf(to, "       zelmora %s\n", m.usage);
    std::fprintf(to, "       zelmora --version (or -V)\n       zelmora --help (or -h)\n");
    std::fprintf(to, "Without a mode it opens its windows (and FILE). The manual page zelmora(1) tells more.\n");
}

bool TakesValue(const TMode& m, const std::string& option)
{
    return std::strstr(m.options, (option + " ").c_str()) != nullptr;
}

// The mode that may be preceded by its options (the note edits of --convert).
constexpr const char* kOptionsFirstMode = "--convert";

// The options that may be repeated, each time with another value.
constexpr const char* kRepeatableOptions = "--clock-out ";

bool IsRepeatable(const std::string& option)
{
    return std::strstr(kRepeatableOptions, (option + " ").c_str()) != nullptr;
}

bool IsEditOption(const std::string& option)
{
    return std::strstr(kCliEditOptions, (option + " ").c_str()) != nullptr;
}

} // namespace

namespace {

// The short names of --help and --version (the toolkit's own options start with one dash too,
// so no other one-dash word is taken).
const char* LongName(const char* arg)
{
    if (std::strcmp(arg, "-h") == 0)
        return "--help";
    if (std::strcmp(arg, "-V") == 0)
        return "--version";
    return arg;
}

} // namespace

bool IsCommandLineMode(int argc, char** argv) { return argc > 1 && std::strncmp(LongName(argv[1]), "--", 2) == 0; }

int RunCommandLineMode(int argc, char** argv)
{
    // The edit options of --convert may come before it: they are taken with their values and
    // the mode is the first argument after them.
    std::vector<std::pair<std::string, std::string>> leading;
    int first = 1;
    while (first + 1 < argc && IsEditOption(argv[first])) {
        leading.emplace_back(argv[first], argv[first + 1]);
        first += 2;
    }
    if (!leading.empty() && (first >= argc || std::strcmp(argv[first], kOptionsFirstMode) != 0)) {
        std::fprintf(stderr, "zelmora: %s works only with --convert IN OUT (zelmora --help lists the modes)\n",
                     leading[0].first.c_str());
        return cli_exit::kUsage;
    }
    const std::string mode = LongName(argv[first]);
    if (mode == "--help" || mode == "--version") {
        if (argc > 2) {
            std::fprintf(stderr, "zelmora: %s takes no arguments\n", argv[1]);
            return cli_exit::kUsage;
        }
        if (mode == "--help")
            PrintUsage(stdout);
        else // the program's version, then that of the song library it loaded
            std::printf("zelmora %s (songcore %s)\n", ZELMORA_VERSION, SongcoreVersion());
        return CliFinishOutput();
    }
    for (const TMode& m : kModes) {
        if (mode != m.name)
            continue;
        TCliArgs args;
        // Each option at most once.
        auto take = [&](const std::string& option, const std::string& value) {
            if (IsRepeatable(option)) {
                args.repeated[option].push_back(value);
                return true;
            }
            if (!args.options.emplace(option, value).second) {
                std::fprintf(stderr, "zelmora: %s: %s is given twice (usage: zelmora %s)\n", m.name, option.c_str(),
                             m.usage);
                return false;
            }
            return true;
        };
        for (const auto& [option, value] : leading)
            if (!take(option, value))
                return cli_exit::kUsage;
        for (int i = first + 1; i < argc; ++i) {
            const std::string a = argv[i];
            if (a.rfind("--", 0) != 0) {
                args.words.push_back(a);
            } else if (TakesValue(m, a) && i + 1 < argc) {
                if (!take(a, argv[++i]))
                    return cli_exit::kUsage;
            } else {
                std::fprintf(stderr, "zelmora: %s: unknown option or missing value: %s (usage: zelmora %s)\n",
                             m.name, a.c_str(), m.usage);
                return cli_exit::kUsage;
            }
        }
        if (int(args.words.size()) != m.words) {
            std::fprintf(stderr, "zelmora: %s takes %d file name%s (usage: zelmora %s)\n", m.name, m.words,
                         m.words == 1 ? "" : "s", m.usage);
            return cli_exit::kUsage;
        }
        return m.run(args);
    }
    std::fprintf(stderr, "zelmora: unknown mode %s (zelmora --help lists the modes)\n", mode.c_str());
    return cli_exit::kUsage;
}
