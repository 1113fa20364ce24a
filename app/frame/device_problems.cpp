/*
 * Builds the diagnostic sentences from the environment, the file system and the mm device list.
 * NoDevicesReason first decides which part of the built-in synth is missing, then adds what the
 * MIDI ports lack, and ends with the steps to take. OutputDoesNotOpen asks the device list for an
 * output's name and for its own problem text.
 */
#include "frame/device_problems.h"

#include <unistd.h>

#include <cstdlib>

#include "mm/devices.h"

std::string NoDevicesReason()
{
    // The built-in synth needs a SoundFont (looked for as the synth does) and an audio output
    // or ZELMORA_AUDIO_WAV; the other devices are the ports of the ALSA sequencer
    // (/dev/snd/seq) or of a running JACK server.
    std::string why;
    const char* font = std::getenv("ZELMORA_SOUNDFONT");
    // A font named in ZELMORA_SOUNDFONT counts only when it is readable; if the variable is set
    // but the file is unreadable, the fallback locations are not tried.
    bool hasFont = font && *font && ::access(font, R_OK) == 0;
    // The two standard locations are tried only when the variable is unset or empty, and any one
    // readable file is enough.
    if (!font || !*font)
        for (const char* p : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
            hasFont = hasFont || ::access(p, R_OK) == 0;
    // The three causes are checked in order and only one is given: no font, then a WAV file was
    // asked for, then no audio output.
    if (!hasFont)
        why = "the built-in synth has no SoundFont";
    else if (const char* wav = std::getenv("ZELMORA_AUDIO_WAV"); wav && *wav)
        why = "the built-in synth cannot write its WAV file";
    else
        why = "the built-in synth found no audio output";
    // When the device list reports a problem itself, that text replaces the two generic statements
    // about ALSA and JACK.
    if (const std::string ports = mm::MidiPortsProblem(); !ports.empty()) {
        why += ", and " + ports;
    } else {
        why += ::access("/dev/snd/seq", F_OK) == 0 ? ", the ALSA sequencer has no ports" : ", there is no ALSA sequencer";
        why += ", and no JACK server is running";
    }
    std::string todo = "start a JACK server (for example 'jackd -d dummy &') or set ZELMORA_AUDIO_WAV=FILE.wav "
                       "to hear the built-in synth in a file";
    // Without a font, the install step is put first, so the steps read in the order they must be
    // done.
    if (!hasFont)
        todo = "install a SoundFont (Debian package timgm6mb-soundfont) or set ZELMORA_SOUNDFONT, then " + todo;
    return why + "; " + todo;
}

std::string OutputDoesNotOpen(std::uint16_t n, int error)
{
    std::string name;
    const mm::MidiDevices& devices = mm::Devices();
    // Menu output n is device n - 1 of the list, so output 3 is device 2. An empty name is left
    // out of the text, as if no name were known.
    const bool named = devices.OutputName(int(n) - 1, name) && !name.empty();
    const std::string problem = devices.OutputProblem(int(n) - 1);
    return "output " + std::to_string(n) + (named ? " (" + name + ")" : "") + " does not open (error " +
           std::to_string(error) + ")" + (problem.empty() ? "" : ": " + problem);
}
