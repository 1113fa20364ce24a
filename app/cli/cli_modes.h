#pragma once
// The command-line modes, each a function from its parsed arguments to the program's exit
// status. No window: they run on the main thread with the song library and the platform's
// devices only. Errors are one line on standard error.
#include <map>
#include <string>
#include <vector>

/// Exit statuses beyond the reader's and the writer's codes (which are passed through).
namespace cli_exit {
constexpr int kUsage = 64;       ///< wrong arguments
constexpr int kUnavailable = 69; ///< a device that does not open, no synth
constexpr int kCannotCreate = 73;
constexpr int kIoError = 74;
} // namespace cli_exit

/// The arguments after the mode: plain words in order and "--name value" options.
struct TCliArgs {
    std::vector<std::string> words;
    std::map<std::string, std::string> options;
    /// The options that may be given more than once ("--clock-out 1 --clock-out 2"), each
    /// with its values in order.
    std::map<std::string, std::vector<std::string>> repeated;
};

int CliListing(const TCliArgs& args);
int CliConvert(const TCliArgs& args);
int CliDevices(const TCliArgs& args);
int CliPlay(const TCliArgs& args);
int CliRecord(const TCliArgs& args);
int CliRender(const TCliArgs& args);
int CliInfo(const TCliArgs& args);
