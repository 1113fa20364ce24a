/*
 * Reads, checks and writes the per-user settings file as key=value lines. ReadSettings screens the
 * path first: missing, not a regular file, over the size limit or unreadable. ParseSettings then
 * splits each line at its first '=', checks the key and the value, and passes them to Apply, which
 * stores known keys in TSettings and marks the rest as unknown so they are kept. Lines that fail
 * are counted into one problem sentence naming the first of them. FormatSettings writes every
 * known setting in a fixed order and then the unknown lines, and WriteSettings puts that text in a
 * temporary file before renaming it over the target.
 */
#include "frame/settings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "songcore/snap_grid.h"

namespace fs = std::filesystem;

namespace {
// A settings file is a few hundred bytes; more than this is not one.
constexpr std::uintmax_t kMaxBytes = 1 << 20;

// Only a path starting with '/' counts; null gives false.
bool IsAbsolutePath(const char* p) { return p && p[0] == '/'; }

bool IsKey(const std::string& k)
{
    // A key is 1 to 64 characters of lowercase letters, digits and '-', so "Output" fails and
    // counts as a damaged line.
    if (k.empty() || k.size() > 64) return false;
    for (char c : k)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

// Text of a line: no control characters (a device's name is printable, in UTF-8).
bool IsText(const std::string& v)
{
    // Tab is allowed, and bytes of 0x80 and above pass, so UTF-8 names are accepted.
    for (unsigned char c : v)
        if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
    return true;
}

bool ReadNumber(const std::string& v, int low, int high, int& out)
{
    // At most four digits and no sign, so the value can never overflow; "0127" reads as 127. On
    // any failure out is left unchanged and keeps its default.
    if (v.empty() || v.size() > 4) return false;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < low || n > high) return false;
    out = n;
    return true;
}

// Applies one known setting; false when key is known and value is not one of its values.
// `known` says whether the key is one of this version's.
bool Apply(TSettings& s, const std::string& key, const std::string& value, bool& known)
{
    // Set to false only by the final else, which also returns true, so an unknown key is never a
    // damaged line.
    known = true;
    if (key == "output") s.output = value;
    else if (key == "input") s.input = value;
    else if (key == "monitor") s.monitor = value;
    else if (key == "keyboard-octave") return ReadNumber(value, 0, 8, s.keyboardOctave);
    else if (key == "keyboard-velocity") return ReadNumber(value, 1, 127, s.keyboardVelocity);
    else if (key == "step-velocity") {
        // "played" is stored as 0, the same value FormatSettings turns back into "played".
        if (value == "played") {
            s.stepVelocity = 0;
            return true;
        }
        return ReadNumber(value, 1, 127, s.stepVelocity);
    } else if (key == "input-quantize") {
        TSnap snap;
        if (!ParseSnap(value, snap)) return false;
        // The stored text is SnapLabel of the parsed value, not the line's own text, so the form
        // kept is the one SnapLabel produces.
        s.inputQuantize = SnapLabel(snap);
    } else if (key == "cycle-mode") {
        if (value != "new-take" && value != "overdub" && value != "replace") return false;
        s.cycleMode = value;
    } else if (key == "punch") {
        if (value != "on" && value != "off") return false;
        s.punch = value == "on";
    } else if (key == "clock-out") {
        // An empty name is rejected, and a name already present returns true without being added,
        // so duplicates are kept once.
        if (value.empty()) return false;
        for (const std::string& name : s.clockOut)
            if (name == value) return true;
        s.clockOut.push_back(value);
    } else if (key == "clock-in") s.clockIn = value;
    else if (key == "jack-transport") {
        if (value != "off" && value != "follow" && value != "master") return false;
        s.jackTransport = value;
    } else if (key == "count-in") return ReadNumber(value, 0, 2, s.countIn);
    else if (key == "metronome") {
        if (value != "audio" && value != "midi") return false;
        s.midiMetronome = value == "midi";
    } else if (key == "metronome-accent") return ReadNumber(value, 0, 127, s.metronomeAccent);
    else if (key == "metronome-beat") return ReadNumber(value, 0, 127, s.metronomeBeat);
    else known = false;
    // The string-valued keys (output, input, monitor, clock-in) accept any text, an empty value
    // included.
    return true;
}
}  // namespace

std::string SettingsPath(const char* xdgConfigHome, const char* home)
{
    // A relative $XDG_CONFIG_HOME is ignored, as the base directory rules ask.
    if (IsAbsolutePath(xdgConfigHome)) return std::string(xdgConfigHome) + "/zelmora/settings";
    if (IsAbsolutePath(home)) return std::string(home) + "/.config/zelmora/settings";
    return {};
}

std::string SettingsPath() { return SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

TSettingsRead ParseSettings(const std::string& text, const std::string& where)
{
    TSettingsRead r;
    int bad = 0, firstBad = 0, number = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        ++number;
        // A trailing '\r' is dropped so that CRLF files read the same as LF files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::size_t eq = line.find('=');
        // A line without '=' gets an empty key, which IsKey rejects, so it counts as damaged.
        const std::string key = eq == std::string::npos ? std::string() : line.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        bool known = false;
        if (!IsKey(key) || !IsText(value) || !Apply(r.settings, key, value, known)) {
            // number counts every line, comments and blanks included, so firstBad is the line's
            // position in the file.
            if (bad++ == 0) firstBad = number;
            continue;
        }
        if (!known) r.settings.unknown.emplace_back(key, value);
    }
    if (bad > 0)
        r.problem = "the settings file " + where + " is damaged (" + std::to_string(bad) +
                    (bad == 1 ? " line" : " lines") + " not understood, the first is line " + std::to_string(firstBad) +
                    "); the defaults are used instead of what could not be read";
    return r;
}

TSettingsRead ReadSettings(const std::string& path)
{
    if (path.empty()) return {};
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // An error from status is treated like a missing file: defaults with no problem sentence.
    if (ec || !fs::exists(st)) return {};  // none yet: the defaults, nothing to say
    TSettingsRead r;
    if (!fs::is_regular_file(st)) {
        r.problem = "the settings file " + path + " is not a file; the defaults are used";
        return r;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    // If the size cannot be read, the check is skipped and reading is still tried.
    if (!ec && size > kMaxBytes) {
        r.problem = "the settings file " + path + " is too large to be one (" + std::to_string(size) +
                    " bytes); the defaults are used";
        return r;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.problem = "the settings file " + path + " cannot be read (" + std::strerror(errno) + "); the defaults are used";
        return r;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Only bad() is tested, so an empty file reads as zero lines and gives the defaults.
    if (in.bad()) {
        r.problem = "the settings file " + path + " cannot be read; the defaults are used";
        return r;
    }
    return ParseSettings(text.str(), path);
}

namespace {
// A value as one line: control characters (a line break in a port's name) are left out.
std::string Line(const std::string& v)
{
    // The same test as IsText, but it removes the offending characters instead of rejecting, so a
    // name with a line break is written as one line.
    std::string out;
    for (unsigned char c : v)
        if (!((c < 0x20 && c != '\t') || c == 0x7F)) out += static_cast<char>(c);
    return out;
}
}  // namespace

std::string FormatSettings(const TSettings& s)
{
    std::string t = "# Zelmora settings: one key=value a line (see the README)\n";
    t += "output=" + Line(s.output) + "\n";
    t += "input=" + Line(s.input) + "\n";
    t += "monitor=" + Line(s.monitor) + "\n";
    t += "keyboard-octave=" + std::to_string(s.keyboardOctave) + "\n";
    t += "keyboard-velocity=" + std::to_string(s.keyboardVelocity) + "\n";
    // 0 becomes "played", which Apply turns back into 0, so the value survives a write and a read.
    t += "step-velocity=" + (s.stepVelocity == 0 ? std::string("played") : std::to_string(s.stepVelocity)) + "\n";
    t += "input-quantize=" + s.inputQuantize + "\n";
    t += "cycle-mode=" + s.cycleMode + "\n";
    t += "punch=" + std::string(s.punch ? "on" : "off") + "\n";
    t += "count-in=" + std::to_string(s.countIn) + "\n";
    t += std::string("metronome=") + (s.midiMetronome ? "midi" : "audio") + "\n";
    t += "metronome-accent=" + std::to_string(s.metronomeAccent) + "\n";
    t += "metronome-beat=" + std::to_string(s.metronomeBeat) + "\n";
    for (const std::string& name : s.clockOut)
        if (!Line(name).empty()) t += "clock-out=" + Line(name) + "\n";
    t += "clock-in=" + Line(s.clockIn) + "\n";
    t += "jack-transport=" + s.jackTransport + "\n";
    // The unknown lines passed IsKey and IsText when read, so they are written back without
    // filtering.
    for (const auto& [key, value] : s.unknown) t += key + "=" + value + "\n";
    return t;
}

std::string WriteSettings(const std::string& path, const TSettings& s)
{
    if (path.empty()) return "there is no folder for settings ($XDG_CONFIG_HOME and $HOME are unset)";
    std::error_code ec;
    // An error here is ignored; if the folder is missing, opening the temporary file fails and
    // that failure is reported.
    fs::create_directories(fs::path(path).parent_path(), ec);
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::trunc | std::ios::binary);
        if (!out) return "the settings file " + temp + " cannot be written (" + std::strerror(errno) + ")";
        out << FormatSettings(s);
        // The flush comes before the state check, so a failed write of the buffered text is caught
        // and the partial temporary file is removed.
        out.flush();
        if (!out) {
            fs::remove(temp, ec);
            return "the settings file " + temp + " could not be written in full";
        }
    }
    // The temporary file sits beside the target, so the rename stays in one folder. If it fails,
    // the temporary file is removed and the old file is left as it was.
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return "the settings file " + path + " cannot be replaced (" + ec.message() + ")";
    }
    return {};
}
