#pragma once
// The computer keyboard as a MIDI keyboard: which key plays which note, the octave and the
// velocity keys, and the keys held down. Plain C++, no toolkit: the main window feeds it the
// key hook's presses and releases and sends what it returns to the "Computer keyboard" input.
// User-interface thread.
//
// Lower octave: Z S X D C V G B H N J M (C up to B, the black keys on the row above);
// upper octave: Q 2 W 3 E R 5 T 6 Y 7 U. Octave down and up: - and =; velocity down and up by
// 10: [ and ]. Keys held with Ctrl or Alt are not the keyboard's (Ctrl+Z stays Undo).
#include <cstdint>
#include <vector>

/// One short MIDI message.
struct TKeyMessage {
    std::uint8_t bytes[3] = {0, 0, 0};
    friend bool operator==(const TKeyMessage&, const TKeyMessage&) = default;
};

/// The semitone above the lower row's C that key plays (0 .. 23), or -1 for a key that plays
/// none. key: an upper-case letter or a digit, as the key hook gives it.
int KeyboardSemitone(int key);

class TComputerKeyboard {
public:
    static constexpr int kLowestOctave = 0;
    static constexpr int kHighestOctave = 8;
    static constexpr int kVelocityStep = 10;

    /// A key pressed (autoRepeat: made by the key's auto-repeat): true when it is one of the
    /// keyboard's keys (the key is then taken from the windows); the messages it sends are
    /// appended to out. A held key's repeats send nothing.
    bool Press(int key, unsigned modifiers, bool autoRepeat, std::vector<TKeyMessage>& out);
    /// A key released: the note its press started ends (whatever the octave is now).
    bool Release(int key, bool autoRepeat, std::vector<TKeyMessage>& out);
    /// Every held note ends (the program lost the focus: no release would be seen).
    void ReleaseAll(std::vector<TKeyMessage>& out);

    int Octave() const { return octave_; }
    int Velocity() const { return velocity_; }
    /// The lower row's C is MIDI note 12 x (octave + 1): octave 4 starts at middle C (60).
    void SetOctave(int octave);
    void SetVelocity(int velocity);
    /// How many notes are held now.
    int Held() const;

private:
    int octave_ = 4;
    int velocity_ = 100;
    std::uint8_t held_[128] = {};   ///< by key code: the pitch its press started, + 1 (0: none)
    bool taken_[128] = {};         ///< by key code: pressed and taken (octave and velocity keys too)
};
