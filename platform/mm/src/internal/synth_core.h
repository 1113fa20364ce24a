#pragma once
// What the built-in synth and the offline synth share: a FluidSynth synth with a SoundFont,
// message dispatch, and the metronome click mixed into its audio.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "internal/fluid_library.h"

namespace mm::detail {

/// The SoundFont to use: soundFont when given, else ZELMORA_SOUNDFONT when set (even if the
/// file is missing: then none), else the first of Debian's General MIDI SoundFonts present.
/// "" when none.
std::string FindSoundFont(const std::string& soundFont = {});

/// A short decaying tone added to the audio when asked for: a plain click, or the accented one
/// of a bar's first beat (higher and louder). Click() from any thread; Mix on the audio thread.
/// Lock-free and allocation-free after construction.
class ClickMixer {
public:
    explicit ClickMixer(int sampleRate);
    void Click(bool accent = false) noexcept
    {
        // The accent count first: the audio thread reads it after it sees the new request.
        if (accent) accents_.fetch_add(1, std::memory_order_relaxed);
        requests_.fetch_add(1, std::memory_order_release);
    }
    /// Adds the click to n frames of two channels (stride: distance between frames).
    void Mix(float* left, float* right, int n, int stride) noexcept;
    void MixS16(std::int16_t* interleaved, int n) noexcept;

private:
    bool NextSample(float& v) noexcept;
    std::vector<float> wave_;
    std::vector<float> accentWave_;
    const std::vector<float>* playing_ = &wave_;
    std::atomic<unsigned> requests_{0};
    std::atomic<unsigned> accents_{0};
    unsigned served_ = 0;
    unsigned accentsServed_ = 0;
    std::size_t pos_ = 0;
    bool active_ = false;
};

/// A FluidSynth settings object and synth with one SoundFont loaded.
/// The synth's output gain (FluidSynth's default is 0.2): the planetblupi songs, typical
/// General MIDI files, then peak at about -3.5 dBFS with TimGM6mb.
constexpr double kSynthGain = 0.45;

class SynthCore {
public:
    /// Settings for a synth with 16 MIDI channels on the loaded library fluid (which outlives
    /// the core: it is never unloaded); the caller may add audio settings before Load.
    /// sampleRate 0 leaves FluidSynth's default.
    SynthCore(const FluidLibrary& fluid, int sampleRate);
    ~SynthCore();
    SynthCore(const SynthCore&) = delete;
    SynthCore& operator=(const SynthCore&) = delete;

    /// FluidSynth's functions, for the audio the owner pulls or drives.
    const FluidLibrary& Fluid() const { return fluid_; }
    fluid_settings_t* Settings() const { return settings_; }
    fluid_synth_t* Synth() const { return synth_; }
    /// Creates the synth and loads soundFont. False on failure.
    bool Load(const std::string& soundFont);
    int SampleRate() const;

    /// Plays one message: a channel message, a system reset (FF) or a whole system-exclusive
    /// message (F0 ... F7): FluidSynth takes the GM and GS resets (and tunings); the GM master
    /// volume (F0 7F id 04 01 lsb msb F7) scales the synth's gain, and a GM or GS reset sets it
    /// back to full. Any one thread at a time (FluidSynth locks internally); allocates nothing.
    void Send(const std::uint8_t* bytes, std::size_t size) noexcept;
    /// Releases every note (sustain off, all notes off).
    void Reset() noexcept;

private:
    // A system-exclusive message's data, without its F0 and closing F7.
    void SendSysEx(const std::uint8_t* data, std::size_t size) noexcept;

    const FluidLibrary& fluid_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
};

} // namespace mm::detail
