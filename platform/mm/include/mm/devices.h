#pragma once
// The list of MIDI devices the program offers: output kMidiMapper (-1) is the built-in synth,
// outputs 0 .. OutputCount()-1 and inputs 0 .. InputCount()-1 are the others, in this order:
// the virtual devices switched on by the environment (outputs "Capture", "Loopback"; inputs
// "Replay", "Loopback"), then the ports of the ALSA sequencer or of JACK.
//
// Environment: ZELMORA_SOUNDFONT (the built-in synth's SoundFont), ZELMORA_AUDIO_WAV (write the
// synth's audio to this WAV file in real time instead of an audio device), ZELMORA_MIDI_CAPTURE,
// ZELMORA_MIDI_REPLAY, ZELMORA_MIDI_LOOPBACK (see the README).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mm/export.h"
#include "mm/midi_device.h"

namespace mm {

class ZMM_API MidiDevices {
public:
    /// No mapper and no devices: tests add their own.
    MidiDevices();
    ~MidiDevices();
    MidiDevices(const MidiDevices&) = delete;
    MidiDevices& operator=(const MidiDevices&) = delete;

    /// The system's devices, read from the environment and the MIDI servers now. Program
    /// thread; may take a moment (loads the SoundFont, opens audio). Prints nothing; a missing
    /// sequencer or server gives zero ports, a missing SoundFont or audio output no mapper, a
    /// missing FluidSynth library a mapper that does not open (OutputProblem says why).
    /// FluidSynth is loaded here, the first time a SoundFont is found.
    static std::unique_ptr<MidiDevices> FromSystem();

    /// Number of outputs, the mapper not counted.
    int OutputCount() const { return static_cast<int>(outputs_.size()); }
    /// Number of inputs.
    int InputCount() const { return static_cast<int>(inputs_.size()); }
    /// True when a mapper (the built-in synth) exists.
    bool HasMapper() const { return mapper_ != nullptr; }

    /// The name of output id (kMidiMapper for the mapper); false when there is no such output.
    bool OutputName(int id, std::string& name) const;
    /// The name of input id; false when there is no such input.
    bool InputName(int id, std::string& name) const;
    /// The id of the first output called name; kMidiMapper for the mapper; -2 when none.
    int FindOutput(std::string_view name) const;
    /// The id of the first input called name; -2 when none.
    int FindInput(std::string_view name) const;

    /// Opens output id (kMidiMapper: the mapper). Null on failure, with *error set.
    std::unique_ptr<MidiOut> OpenOutput(int id, int* error = nullptr);
    /// Why output id does not open, when its device knows (the built-in synth without
    /// FluidSynth's library): a phrase for a person; empty otherwise.
    std::string OutputProblem(int id) const;
    /// Opens input id with a callback (not started). Null on failure, with *error set.
    std::unique_ptr<MidiIn> OpenInput(int id, MidiInCallback callback, void* context,
                                      int* error = nullptr);

    /// Replaces the mapper (null: none).
    void SetMapper(std::unique_ptr<OutputDevice> device);
    /// Appends an output or an input at the end of the list.
    void AddOutput(std::unique_ptr<OutputDevice> device);
    void AddInput(std::unique_ptr<InputDevice> device);
    /// Where Click() sounds (not owned; null: nowhere). FromSystem sets the built-in synth.
    void SetClickSink(ClickSink* sink) { clickSink_ = sink; }

    /// Sounds the metronome click on the built-in synth's audio output; nothing without one.
    /// Any thread; never blocks, never allocates.
    void Click() noexcept;
    /// The accented click of a bar's first beat, likewise.
    void ClickAccent() noexcept;

private:
    std::unique_ptr<OutputDevice> mapper_;
    std::vector<std::unique_ptr<OutputDevice>> outputs_;
    std::vector<std::unique_ptr<InputDevice>> inputs_;
    ClickSink* clickSink_ = nullptr;
};

/// The devices the program uses: the installed list, else the system's (built on the first
/// call, on the calling thread, which should be the program's thread).
ZMM_API MidiDevices& Devices();
/// Installs devices (not owned; null: back to the system's). Program thread, while nothing is
/// open.
ZMM_API void SetDevices(MidiDevices* devices);
/// Releases the system's list built by Devices() (closing the built-in synth and finishing its
/// WAV file). Call at exit, with every device closed.
ZMM_API void ReleaseSystemDevices();
/// Why the ports of the ALSA sequencer and of JACK cannot be listed (their module does not
/// load): a phrase for a person; empty when they can. Program thread.
ZMM_API std::string MidiPortsProblem();
/// The clock reading (NowMicros) from which the "Capture" output opened last counts the times
/// of its lines; 0 before one opens. Places a capture file's lines on the platform clock (the
/// engine's timing benchmark compares them with the play's anchor). Any thread.
ZMM_API std::uint64_t CaptureTimeBase() noexcept;
/// Devices().Click() when a list exists already; otherwise nothing. Any thread; never blocks,
/// never allocates (so it can be the beep hook: SetBeepHook(&mm::SoundClick)).
ZMM_API void SoundClick() noexcept;
/// Devices().ClickAccent() likewise (the accent hook: SetAccentBeepHook(&mm::SoundClickAccent)).
ZMM_API void SoundClickAccent() noexcept;

} // namespace mm
