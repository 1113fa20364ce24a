#pragma once
// Rendering a song to a WAV file through the built-in synth, faster than real time: the engine
// runs on a simulated clock and timer while the synth's audio is pulled in our own loop.
#include <cstdint>

#include "songcore/export.h"

class TSong;

/// Settings of RenderSongToWav.
struct RenderOptions {
    const char* soundFont = nullptr; ///< null or empty: ZELMORA_SOUNDFONT, else Debian's GM SoundFonts
    int sampleRate = 44100;
    double tailSeconds = 2.0;        ///< audio kept after the play ended (release of the notes)
    double maxSeconds = 0.0;         ///< longest play rendered; 0: up to the song's end (looping tracks)
};

/// What a render produced.
struct RenderStats {
    std::uint64_t frames = 0; ///< stereo frames written
    double playSeconds = 0.0; ///< song time played
};

/// Result codes of RenderSongToWav.
enum RenderResult : int {
    kRenderOk = 0,
    kRenderNoSynth = 1,   ///< no SoundFont, or it does not load
    kRenderNoFile = 2,    ///< the WAV file cannot be created
    kRenderBusy = 3,      ///< the song is playing, paused or recording
    kRenderWriteFailed = 4,
};

/// Plays song from its current time through an offline synth into a 16-bit stereo WAV file at
/// wavPath. For headless use: while it runs it installs its own clock, timer, device list and
/// beep hook in the platform (and puts back the defaults after), so nothing else may play
/// meanwhile; the song's notifications go to its main window as usual (0: none).
SONGCORE_API int RenderSongToWav(TSong& song, const char* wavPath, const RenderOptions& options = {},
                                 RenderStats* stats = nullptr);
