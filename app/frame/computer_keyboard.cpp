/*
 * Turns key presses into MIDI note-on and note-off messages. Press maps a key to a pitch from the
 * current octave and records that pitch per key, so Release ends the same note even if the octave
 * changed meanwhile. taken_ marks every key the keyboard claimed, so that key's repeats and its
 * release are swallowed as well.
 */
#include "frame/computer_keyboard.h"

#include <algorithm>

#include "ui/key_hook.h"
#include "ui/messages.h"

namespace {
constexpr int kNoteOn = 0x90;
constexpr int kNoteOff = 0x80;

TKeyMessage Note(int status, int pitch, int velocity)
{
    return TKeyMessage{{static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(pitch),
                        static_cast<std::uint8_t>(velocity)}};
}

// Key codes index the 128-entry arrays, so only 1 to 127 are accepted.
bool InRange(int key) { return key > 0 && key < 128; }
}  // namespace

int KeyboardSemitone(int key)
{
    static const char lower[] = "ZSXDCVGBHNJM";
    static const char upper[] = "Q2W3ER5T6Y7U";
    for (int i = 0; i < 12; ++i) {
        if (key == lower[i]) return i;
        if (key == upper[i]) return 12 + i;
    }
    return -1;
}

void TComputerKeyboard::SetOctave(int octave) { octave_ = std::clamp(octave, kLowestOctave, kHighestOctave); }

void TComputerKeyboard::SetVelocity(int velocity) { velocity_ = std::clamp(velocity, 1, 127); }

int TComputerKeyboard::Held() const
{
    return static_cast<int>(std::count_if(std::begin(held_), std::end(held_), [](std::uint8_t h) { return h != 0; }));
}

bool TComputerKeyboard::Press(int key, unsigned modifiers, bool autoRepeat, std::vector<TKeyMessage>& out)
{
    if (!InRange(key) || (modifiers & (MK_CONTROL | MK_ALT))) return false;
    const int semitone = KeyboardSemitone(key);
    const bool control = key == '-' || key == '=' || key == '[' || key == ']';
    if (semitone < 0 && !control) return false;
    // A repeat, or a second press without a release between: taken, nothing sent.
    if (autoRepeat || taken_[key]) return true;
    taken_[key] = true;
    switch (key) {
    case '-': SetOctave(octave_ - 1); return true;
    case '=': SetOctave(octave_ + 1); return true;
    case '[': SetVelocity(velocity_ - kVelocityStep); return true;
    case ']': SetVelocity(velocity_ + kVelocityStep); return true;
    default: break;
    }
    // At octave 4, Q (semitone 12) gives 12 × 5 + 12 = 72; at octave 8, U (semitone 23) gives 108
    // + 23 = 131, which is past 127.
    const int pitch = 12 * (octave_ + 1) + semitone;
    if (pitch > 127) return true;  // above the highest note: the key plays nothing
    // The pitch is stored plus one, so that 0 means no note.
    held_[key] = static_cast<std::uint8_t>(pitch + 1);
    out.push_back(Note(kNoteOn, pitch, velocity_));
    return true;
}

bool TComputerKeyboard::Release(int key, bool autoRepeat, std::vector<TKeyMessage>& out)
{
    if (!InRange(key) || !taken_[key]) return false;
    if (autoRepeat) return true;
    taken_[key] = false;
    if (held_[key] != 0) {
        // A note off with velocity 0, at the pitch the press recorded.
        out.push_back(Note(kNoteOff, held_[key] - 1, 0));
        held_[key] = 0;
    }
    return true;
}

void TComputerKeyboard::ReleaseAll(std::vector<TKeyMessage>& out)
{
    for (int key = 0; key < 128; ++key) {
        if (held_[key] != 0) out.push_back(Note(kNoteOff, held_[key] - 1, 0));
        held_[key] = 0;
        // Keys are freed too, so the next press of each counts as a new one.
        taken_[key] = false;
    }
}
