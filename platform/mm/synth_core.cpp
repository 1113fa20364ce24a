// The FluidSynth synth shared by the built-in and the offline synth (see internal/synth_core.h).
#include "internal/synth_core.h"

#include <unistd.h>

#include <cmath>

#include "internal/env.h"
#include "internal/quiet.h"

namespace mm::detail {

std::string FindSoundFont(const std::string& soundFont)
{
    if (!soundFont.empty()) return ::access(soundFont.c_str(), R_OK) == 0 ? soundFont : "";
    const std::string fromEnv = Env("ZELMORA_SOUNDFONT");
    if (!fromEnv.empty()) return ::access(fromEnv.c_str(), R_OK) == 0 ? fromEnv : "";
    for (const char* p : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
        if (::access(p, R_OK) == 0) return p;
    return "";
}

ClickMixer::ClickMixer(int sampleRate)
{
    // 25 ms of a 1.5 kHz tone with a fast decay: short and clearly audible over music. The
    // accent: 2.5 kHz, louder and decaying more slowly, so the bar's first beat stands out.
    const int n = sampleRate / 40;
    constexpr double kPi = 3.14159265358979323846;
    auto make = [&](std::vector<float>& wave, double hz, double level, double decay) {
        wave.assign(n > 0 ? n : 1, 0.0f);
        for (int i = 0; i < n; ++i) {
            const double t = double(i) / sampleRate;
            wave[i] = float(level * std::sin(2 * kPi * hz * t) * std::exp(-t / decay));
        }
    };
    make(wave_, 1500, 0.5, 0.005);
    make(accentWave_, 2500, 0.8, 0.007);
}

bool ClickMixer::NextSample(float& v) noexcept
{
    const unsigned requested = requests_.load(std::memory_order_acquire);
    if (requested != served_) {
        served_ = requested;
        const unsigned accents = accents_.load(std::memory_order_relaxed);
        playing_ = accents != accentsServed_ ? &accentWave_ : &wave_;
        accentsServed_ = accents;
        active_ = true;
        pos_ = 0;
    }
    if (!active_) return false;
    v = (*playing_)[pos_++];
    if (pos_ >= playing_->size()) active_ = false;
    return true;
}

void ClickMixer::Mix(float* left, float* right, int n, int stride) noexcept
{
    float v;
    for (int i = 0; i < n; ++i) {
        if (!NextSample(v)) {
            if (requests_.load(std::memory_order_relaxed) == served_) return;
            continue;
        }
        left[i * stride] += v;
        right[i * stride] += v;
    }
}

void ClickMixer::MixS16(std::int16_t* interleaved, int n) noexcept
{
    float v;
    for (int i = 0; i < n; ++i) {
        if (!NextSample(v)) {
            if (requests_.load(std::memory_order_relaxed) == served_) return;
            continue;
        }
        for (int c = 0; c < 2; ++c) {
            long s = interleaved[2 * i + c] + std::lround(v * 32767.0f);
            if (s > 32767) s = 32767;
            if (s < -32768) s = -32768;
            interleaved[2 * i + c] = static_cast<std::int16_t>(s);
        }
    }
}

SynthCore::SynthCore(const FluidLibrary& fluid, int sampleRate) : fluid_(fluid)
{
    SilenceLibraries();
    settings_ = fluid_.new_fluid_settings();
    if (settings_ == nullptr) return;
    fluid_.fluid_settings_setint(settings_, "synth.midi-channels", 16);
    // One fixed gain for every song (no normalising per render): General MIDI songs peak a
    // few decibels below full scale with the SoundFonts we use.
    fluid_.fluid_settings_setnum(settings_, "synth.gain", kSynthGain);
    if (sampleRate > 0) fluid_.fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
}

SynthCore::~SynthCore()
{
    if (synth_) fluid_.delete_fluid_synth(synth_);
    if (settings_) fluid_.delete_fluid_settings(settings_);
}

bool SynthCore::Load(const std::string& soundFont)
{
    if (settings_ == nullptr || soundFont.empty()) return false;
    // Every sample is loaded here, on the thread that opens the synth: with dynamic sample
    // loading a program change would load samples on the engine's timer thread.
    fluid_.fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 0);
    synth_ = fluid_.new_fluid_synth(settings_);
    if (synth_ == nullptr) return false;
    return fluid_.fluid_synth_sfload(synth_, soundFont.c_str(), 1) != FLUID_FAILED;
}

int SynthCore::SampleRate() const
{
    double rate = 44100;
    if (settings_) fluid_.fluid_settings_getnum(settings_, "synth.sample-rate", &rate);
    return static_cast<int>(rate);
}

void SynthCore::Send(const std::uint8_t* b, std::size_t size) noexcept
{
    if (synth_ == nullptr || size == 0) return;
    const int ch = b[0] & 0x0F;
    const int d1 = size > 1 ? b[1] & 0x7F : 0;
    const int d2 = size > 2 ? b[2] & 0x7F : 0;
    switch (b[0] & 0xF0) {
    case 0x80: fluid_.fluid_synth_noteoff(synth_, ch, d1); break;
    case 0x90: fluid_.fluid_synth_noteon(synth_, ch, d1, d2); break; // velocity 0 is a note-off
    case 0xA0: fluid_.fluid_synth_key_pressure(synth_, ch, d1, d2); break;
    case 0xB0: fluid_.fluid_synth_cc(synth_, ch, d1, d2); break;
    case 0xC0: fluid_.fluid_synth_program_change(synth_, ch, d1); break;
    case 0xD0: fluid_.fluid_synth_channel_pressure(synth_, ch, d1); break;
    case 0xE0: fluid_.fluid_synth_pitch_bend(synth_, ch, d1 | (d2 << 7)); break;
    default:
        if (b[0] == 0xFF) {
            fluid_.fluid_synth_system_reset(synth_);
        } else if (b[0] == 0xF0 && size > 1) {
            const std::size_t n = size - 1 - (b[size - 1] == 0xF7 ? 1 : 0);
            SendSysEx(b + 1, n);
        }
        break; // other system messages mean nothing to the synth
    }
}

void SynthCore::SendSysEx(const std::uint8_t* d, std::size_t size) noexcept
{
    if (size == 0 || size > 0x7FFFFFF) return;
    // Universal real-time, any device, device control, master volume: 14 bits, lsb first.
    if (size == 6 && d[0] == 0x7F && d[2] == 0x04 && d[3] == 0x01) {
        const int volume = (d[4] & 0x7F) | (d[5] & 0x7F) << 7;
        fluid_.fluid_synth_set_gain(synth_, static_cast<float>(kSynthGain * volume / 16383.0));
        return;
    }
    int handled = 0;
    fluid_.fluid_synth_sysex(synth_, reinterpret_cast<const char*>(d), static_cast<int>(size), nullptr, nullptr,
                             &handled, 0);
    // GM system on (7E id 09 01 or 03) and GS reset (41 id 42 12 40 00 7F ..): every setting
    // back to its default, the master volume included.
    const bool gmOn = size >= 4 && d[0] == 0x7E && d[2] == 0x09 && (d[3] == 0x01 || d[3] == 0x03);
    const bool gsReset = size >= 8 && d[0] == 0x41 && d[2] == 0x42 && d[3] == 0x12 && d[4] == 0x40 && d[5] == 0x00 &&
                         d[6] == 0x7F;
    if (!(gmOn || gsReset)) return;
    if (!handled) fluid_.fluid_synth_system_reset(synth_); // a library that does not know it
    fluid_.fluid_synth_set_gain(synth_, static_cast<float>(kSynthGain));
}

void SynthCore::Reset() noexcept
{
    if (synth_ == nullptr) return;
    for (int ch = 0; ch < 16; ++ch) fluid_.fluid_synth_cc(synth_, ch, 64, 0);
    fluid_.fluid_synth_all_notes_off(synth_, -1);
}

} // namespace mm::detail
