#pragma once
// The built-in synth without an audio device: the caller pulls its audio in its own loop, as
// fast as it likes (rendering a song to a file). Not thread-safe: one thread sends and renders.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "mm/export.h"
#include "mm/midi_device.h"

namespace mm {

class ZMM_API OfflineSynth : public ClickSink {
public:
    /// Loads soundFont (empty: ZELMORA_SOUNDFONT, else Debian's General MIDI SoundFonts), and
    /// FluidSynth's library the first time. Null when there is no SoundFont, it does not load,
    /// or FluidSynth cannot be loaded (SynthLibraryProblem says so). Prints nothing.
    static std::unique_ptr<OfflineSynth> Create(const std::string& soundFont = {},
                                                int sampleRate = 44100);
    ~OfflineSynth() override;

    int SampleRate() const;
    /// Plays one message now (it is heard from the next rendered frame on).
    void Send(const std::uint8_t* bytes, std::size_t size) noexcept;
    void ShortMsg(std::uint32_t packed) noexcept;
    /// Releases every sounding note.
    void Reset() noexcept;
    /// Starts a metronome click in the audio.
    void Click() noexcept override;
    /// Starts the accented click of a bar's first beat.
    void ClickAccent() noexcept override;
    /// Renders frames of interleaved stereo audio.
    bool RenderS16(std::int16_t* interleaved, int frames) noexcept;
    bool RenderFloat(float* interleaved, int frames) noexcept;

    /// An output device that plays on this synth, for a MidiDevices the engine renders
    /// through (as its mapper, say). The synth must outlive the device and its outputs.
    std::unique_ptr<OutputDevice> MakeDevice(std::string name = "Offline synth");

private:
    struct Impl;
    explicit OfflineSynth(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

/// Why no synth (built-in or offline) can play: a phrase for a person naming FluidSynth's
/// library when it cannot be loaded or lacks a function FluidSynth 2 has; empty when it loads.
/// Loads the library on the first call (once per process). Program thread.
ZMM_API std::string SynthLibraryProblem();

} // namespace mm
