// --render FILE OUT.wav: the song through the built-in synth into a WAV file, on the engine's
// offline render (a simulated clock, so faster than real time).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "cli/cli_io.h"
#include "cli/cli_modes.h"
#include "mm/offline_synth.h"
#include "songcore/songcore.h"

// CliReadSong returns a nonzero exit status when the song cannot be read, and that status is
// passed straight through.
int CliRender(const TCliArgs& args)
{
    TSong song(0);
    if (const int code = CliReadSong(args.words[0], song))
        return code;
    const std::string& wav = args.words[1];
    RenderStats stats;
    // The wall time around the render is set against stats.playSeconds; for example, 180.0 s of
    // music in 2.35 s shows how much faster the simulated clock runs.
    const auto begin = std::chrono::steady_clock::now();
    const int result = RenderSongToWav(song, wav.c_str(), RenderOptions{}, &stats);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    switch (result) {
    case kRenderOk:
        std::fprintf(stderr, "zelmora: %s: %.1f s of music rendered in %.2f s\n", wav.c_str(), stats.playSeconds,
                     took);
        return 0;
    // The message names the most specific cause: a synth library problem first, then a
    // ZELMORA_SOUNDFONT file that exists but did not load, and otherwise no SoundFont at all.
    case kRenderNoSynth:
        if (const std::string problem = mm::SynthLibraryProblem(); !problem.empty())
            CliError(problem);
        else if (const char* font = std::getenv("ZELMORA_SOUNDFONT"); font && *font && ::access(font, F_OK) == 0)
            CliError(std::string(font) + ": not a SoundFont the built-in synth can load (ZELMORA_SOUNDFONT)");
        else
            CliError("no SoundFont for the built-in synth (set ZELMORA_SOUNDFONT, or install timgm6mb-soundfont)");
        return cli_exit::kUnavailable;
    case kRenderNoFile:
        CliError(wav + ": cannot be created");
        return cli_exit::kCannotCreate;
    // Any other result comes after the file was created, so the WAV may be cut short.
    default:
        CliError(wav + ": not completely written");
        return cli_exit::kIoError;
    }
}
