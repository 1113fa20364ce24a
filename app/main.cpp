// The program's entry point: a command-line mode when one is asked for; otherwise the
// windows, after checking that there is a display to show them on.
#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "core/hooks.h"
#include "mm/devices.h"
#include "frame/paths.h"
#include "frame/seq_app.h"
#include "ui/display_check.h"

int main(int argc, char** argv)
{
    if (IsCommandLineMode(argc, argv)) return RunCommandLineMode(argc, argv);
    const std::string problem = CheckDisplay();
    if (!problem.empty()) {
        std::fprintf(stderr,
                     "zelmora: %s. Start it on a desktop, under xvfb-run, or use a command-line mode "
                     "such as 'zelmora --listing FILE'.\n",
                     problem.c_str());
        return 2;
    }
    int status;
    {
        TSeqApplication app(argc, argv, ResourceDirectory());
        // The toolkit has taken its own options out of the arguments: the first left is FILE.
        if (argc > 1) app.SetStartFile(argv[1]);
        // The metronome's beep is a click on the built-in synth's audio output.
        SetBeepHook(&mm::SoundClick);
        status = app.Run();
    }
    mm::ReleaseSystemDevices();
    return status;
}
