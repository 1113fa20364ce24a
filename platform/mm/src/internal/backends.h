#pragma once
// Factories of the backends behind MidiDevices. Program thread; none prints.
#include <memory>
#include <string>
#include <vector>

#include "mm/midi_device.h"

namespace mm::detail {

/// The built-in synth on an audio device or writing wavPath in real time (when not empty).
/// Null when there is no SoundFont, it does not load, or no audio output opens. Loads
/// FluidSynth (once) when there is a SoundFont; when that fails, a device that does not open and
/// tells why (Problem). The device is also the click sink (the ClickSink* it returns through
/// clickSink; none for a device that does not open).
std::unique_ptr<OutputDevice> MakeBuiltinSynth(const std::string& wavPath, ClickSink*& clickSink);

/// "Capture": appends one line per message to path.
std::unique_ptr<OutputDevice> MakeCaptureDevice(const std::string& path);
/// "Replay": delivers the messages of the text file path at their times once started.
std::unique_ptr<InputDevice> MakeReplayDevice(const std::string& path);
/// "Loopback": an output and an input; what the output gets, the input delivers.
void MakeLoopbackPair(std::unique_ptr<OutputDevice>& output, std::unique_ptr<InputDevice>& input);

/// The ports of the ALSA sequencer, or else of JACK; none when neither answers or their module
/// cannot be loaded (loaded the first time, see internal/rtmidi_module.h).
void MakeRtMidiDevices(std::vector<std::unique_ptr<OutputDevice>>& outputs,
                       std::vector<std::unique_ptr<InputDevice>>& inputs);
/// Why the ports cannot be listed (the module did not load); "" when they can. Loads the
/// module the first time.
std::string RtMidiProblem();

} // namespace mm::detail
