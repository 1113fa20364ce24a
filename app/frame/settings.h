#pragma once
// The program's settings, kept in one file beside the list of recent files:
// $XDG_CONFIG_HOME/zelmora/settings ($HOME/.config/zelmora/settings without it). One setting a
// line, "key=value"; lines starting with '#' and blank lines are comments. Devices are kept by
// name (port numbers change as ports come and go). A missing file gives the defaults; a damaged
// one (a line that is not key=value, a value out of range, bytes that are not text) gives the
// defaults for what could not be read and one line on standard error. Keys this version does
// not know are kept and written back unchanged. Writing goes through a temporary file and a
// rename, so a reader never sees half a file. Plain C++, no toolkit. User-interface thread.
//
// Names kept for settings still to come (not read or written yet): loop.
#include <string>
#include <utility>
#include <vector>

struct TSettings {
    std::string output;           ///< output device's name ("" : the default output)
    std::string input;            ///< input device's name ("" : the default input)
    std::string monitor;          ///< monitor output's name ("" : none)
    int keyboardOctave = 4;       ///< the computer keyboard's lower row starts at C of this octave (0 .. 8; C4 = 60)
    int keyboardVelocity = 100;   ///< the computer keyboard's velocity (1 .. 127)
    int stepVelocity = 0;         ///< step input's velocity: 0 the played one, else 1 .. 127
    std::string inputQuantize = "off";  ///< a snap value ("off", "1/16", "1/8t", ...) recordings land on
    std::string cycleMode = "new-take"; ///< how a recording over the loop range keeps its passes: "new-take", "overdub", "replace"
    bool punch = false;                  ///< recordings keep only the loop range (punch in and out)
    int countIn = 0;              ///< bars of the metronome before a recording (0 .. 2)
    bool midiMetronome = false;   ///< "metronome": audio (false, the beep) or midi (notes on channel 10)
    int metronomeAccent = 76;     ///< the MIDI metronome's note on a bar's first beat (0 .. 127; high wood block)
    int metronomeBeat = 77;       ///< its note on the other beats (0 .. 127; low wood block)
    /// The outputs that get MIDI clock while the song plays, by name: one "clock-out=NAME"
    /// line each (a name given twice is kept once).
    std::vector<std::string> clockOut;
    std::string clockIn;          ///< the input whose MIDI clock the song follows ("" : its own, internal)
    std::string jackTransport = "off";  ///< the JACK transport: "off", "follow" or "master"
    /// Lines of keys this version does not know, kept as read (key, value).
    std::vector<std::pair<std::string, std::string>> unknown;
    friend bool operator==(const TSettings&, const TSettings&) = default;
};

/// The settings file from the environment's values (either may be null): "" when there is no
/// per-user folder at all (settings then live for the run only).
std::string SettingsPath(const char* xdgConfigHome, const char* home);
/// The settings file of this user (from $XDG_CONFIG_HOME and $HOME).
std::string SettingsPath();

/// What reading the settings gave: the settings (defaults for whatever could not be read) and,
/// when the file was damaged or unreadable, the one sentence that says so ("" otherwise; a
/// missing file is no problem).
struct TSettingsRead {
    TSettings settings;
    std::string problem;
};
/// Reads settings from text (the file's contents); `where` names the file in the sentence.
TSettingsRead ParseSettings(const std::string& text, const std::string& where);
/// Reads the file at path (nothing when path is "" or the file does not exist).
TSettingsRead ReadSettings(const std::string& path);
/// The file's text for settings.
std::string FormatSettings(const TSettings& s);
/// Writes settings to path through a temporary file beside it and a rename; "" when written,
/// else the sentence that says why not (the old file is then untouched).
std::string WriteSettings(const std::string& path, const TSettings& s);
