// The program's entry point: a command-line mode when one is asked for; otherwise the
// windows, after checking that there is a display to show them on.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/command_line.h"
#include "core/hooks.h"
#include "mm/devices.h"
#include "frame/paths.h"
#include "frame/seq_app.h"
#include "ui/application.h"
#include "ui/display_check.h"

namespace {

constexpr int kNoDisplay = 2;  ///< exit status without a usable display

// The one line for a display that cannot be used, each remedy said once.
void ReportNoDisplay(const std::string& problem)
{
    std::fprintf(stderr,
                 "zelmora: %s. Start it on a desktop, under xvfb-run or with QT_QPA_PLATFORM=offscreen, "
                 "or use a command-line mode such as 'zelmora --listing FILE'.\n",
                 problem.c_str());
}

// The toolkit could not use the display after all (it passed the check): the same line and
// status, instead of the toolkit's abort and core dump.
[[noreturn]] void ToolkitCannotStart(const std::string& problem)
{
    ReportNoDisplay(problem);
    std::fflush(stderr);
    std::_Exit(kNoDisplay);
}

}  // namespace

int main(int argc, char** argv)
{
    if (IsCommandLineMode(argc, argv)) return RunCommandLineMode(argc, argv);
    const std::string problem = CheckDisplay();
    if (!problem.empty()) {
        ReportNoDisplay(problem);
        return kNoDisplay;
    }
    TApplication::SetStartFailureHandler(&ToolkitCannotStart);
    int status;
    {
        TSeqApplication app(argc, argv, ResourceDirectory());
        // The toolkit has taken its own options out of the arguments: the first left is FILE.
        if (argc > 1) app.SetStartFile(argv[1]);
        // The metronome's beep is a click on the built-in synth's audio output.
        SetBeepHook(&mm::SoundClick);
        SetAccentBeepHook(&mm::SoundClickAccent);
        status = app.Run();
        SetAccentBeepHook(nullptr);
    }
    mm::ReleaseSystemDevices();
    return status;
}
