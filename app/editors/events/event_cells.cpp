// The texts of the event list's cells and the values typed into them.
#include "editors/events/event_cells.h"

#include <cctype>
#include <charconv>

#include "songcore/position.h"

namespace {
// The names are indexed by pitch mod 12.
constexpr const char* kPitchNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

std::string Trim(std::string_view t)
{
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    return std::string(t);
}

// A whole number at the start of text (a name may follow it, as the cells show "60 C0").
bool LeadingNumber(const std::string& text, long long& value)
{
    // The number must be followed by the end or by white space. "60 C0" gives 60, while "60x" and
    // "C0" fail. from_chars also reads a leading minus.
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end == first) return false;
    return end == last || std::isspace(static_cast<unsigned char>(*end));
}

// A pitch typed by name: a letter, sharps or flats, an octave as the names column counts it.
bool PitchByName(const std::string& text, long long& pitch)
{
    // These are the semitones of A to G, indexed by letter − 'A'. Each '#' adds 1 and each
    // lowercase 'b' takes 1 away. The octave uses PitchWithOctave's count, so "C0" is 60, "C#0" is
    // (0 + 5) × 12 + 1 = 61, and "Bb-1" is 4 × 12 + 10 = 58. Nothing may follow the octave.
    static constexpr int kLetters[7] = {9, 11, 0, 2, 4, 5, 7}; // A .. G
    if (text.empty()) return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G') return false;
    long long p = kLetters[letter - 'A'];
    std::size_t i = 1;
    for (; i < text.size() && (text[i] == '#' || text[i] == 'b'); ++i) p += text[i] == '#' ? 1 : -1;
    long long octave = 0;
    const std::string rest = text.substr(i);
    if (!LeadingNumber(rest, octave) || rest.find_first_of(" \t") != std::string::npos) return false;
    pitch = (octave + 5) * 12 + p;
    return true;
}


// With named set, a note shows its pitch name ("60 C0"), a controller shows its name only when
// ControllerName knows it, and a meta event shows its type name. Without it, only the bare number
// is shown, for editing.
std::string NumberText(const TEventValues& v, bool named)
{
    switch (v.kind) {
    case TEventKind::Note:
    case TEventKind::PolyPressure:
        return std::to_string(v.number) + (named ? " " + PitchWithOctave(v.number) : "");
    case TEventKind::Controller: {
        const std::string name = named ? ControllerName(v.number) : "";
        return std::to_string(v.number) + (name.empty() ? "" : " " + name);
    }
    case TEventKind::ProgramChange: return std::to_string(v.number);
    case TEventKind::Meta: return std::to_string(v.number) + (named ? std::string(" ") + MetaTypeName(v.number) : "");
    default: return "";
    }
}

std::string ValueText(const TEventValues& v, bool whole)
{
    switch (v.kind) {
    case TEventKind::Note:
    case TEventKind::Controller:
    case TEventKind::PitchBend:
    case TEventKind::ChannelPressure:
    case TEventKind::PolyPressure: return std::to_string(v.value);
    case TEventKind::SysEx: {
        constexpr std::size_t kShown = 64;
        // A system-exclusive message longer than 64 bytes is shortened unless whole is set. A
        // 100-byte message shows its first 64 bytes and then " ... (100 bytes)".
        if (whole || v.bytes.size() <= kShown) return FormatHexBytes(v.bytes);
        return FormatHexBytes(std::span(v.bytes).first(kShown)) + " ... (" + std::to_string(v.bytes.size()) +
               " bytes)";
    }
    case TEventKind::Meta:
        // A text meta event shows its bytes as characters; any other meta event shows them as hex.
        if (IsTextMeta(v.number)) return std::string(v.bytes.begin(), v.bytes.end());
        return FormatHexBytes(v.bytes);
    default: return "";
    }
}

const char* kWholeNumber = "Type a whole number.";
} // namespace

const char* EventColumnHeading(int column)
{
    static constexpr const char* kHeadings[EVCOL_COUNT] = {"Position", "Kind", "Channel", "Number", "Value", "Length"};
    // Any column outside 0 .. EVCOL_COUNT − 1 gets an empty heading.
    return column >= 0 && column < EVCOL_COUNT ? kHeadings[column] : "";
}

std::string PitchWithOctave(int p)
{
    // The division rounds down for negative pitches too. For example, −1 gives (−12) / 12 − 5 = −6
    // and the name index 11, so "B-6". 60 gives "C0" and 0 gives "C-5".
    const int octave = (p >= 0 ? p / 12 : (p - 11) / 12) - 5;
    return std::string(kPitchNames[((p % 12) + 12) % 12]) + std::to_string(octave);
}

// An unknown number gives "", so NumberText shows the number alone.
const char* ControllerName(int n)
{
    switch (n) {
    case 0: return "Bank select";
    case 1: return "Modulation";
    case 2: return "Breath";
    case 4: return "Foot";
    case 5: return "Portamento time";
    case 6: return "Data entry";
    case 7: return "Volume";
    case 8: return "Balance";
    case 10: return "Pan";
    case 11: return "Expression";
    case 32: return "Bank select (fine)";
    case 64: return "Sustain";
    case 65: return "Portamento";
    case 66: return "Sostenuto";
    case 67: return "Soft pedal";
    case 71: return "Resonance";
    case 72: return "Release time";
    case 73: return "Attack time";
    case 74: return "Brightness";
    case 91: return "Reverb";
    case 93: return "Chorus";
    case 98: return "NRPN (fine)";
    case 99: return "NRPN";
    case 100: return "RPN (fine)";
    case 101: return "RPN";
    case 120: return "All sound off";
    case 121: return "Reset all controllers";
    case 123: return "All notes off";
    default: return "";
    }
}

bool IsTextMeta(int type)
{
    return type >= 0x01 && type <= 0x09;
}

std::string EventCellText(const TEventValues& v, int column, const TMeterMap& map, int trackChannel)
{
    switch (column) {
    case EVCOL_POSITION: return FormatPosition(PositionAt(map, v.start));
    case EVCOL_KIND: return EventKindName(v.kind);
    // A channel of 0 in the event shows the track's channel.
    case EVCOL_CHANNEL: return HasChannel(v.kind) ? std::to_string(v.channel != 0 ? v.channel : trackChannel) : "";
    case EVCOL_NUMBER: return NumberText(v, true);
    case EVCOL_VALUE: return ValueText(v, false);
    case EVCOL_LENGTH: return v.kind == TEventKind::Note ? std::to_string(v.duration) : "";
    default: return "";
    }
}

std::string EventCellEditText(const TEventValues& v, int column, const TMeterMap& map, int trackChannel)
{
    // While a cell is edited, the number column shows no name and the value column shows every
    // byte. The other columns show the same text as in the list.
    if (column == EVCOL_NUMBER) return NumberText(v, false);
    if (column == EVCOL_VALUE) return ValueText(v, true);
    return EventCellText(v, column, map, trackChannel);
}

bool EventCellEditable(TEventKind kind, int column)
{
    switch (column) {
    case EVCOL_POSITION: return true;
    case EVCOL_CHANNEL: return HasChannel(kind);
    case EVCOL_NUMBER:
        return kind == TEventKind::Note || kind == TEventKind::Controller || kind == TEventKind::ProgramChange ||
               kind == TEventKind::PolyPressure;
    case EVCOL_VALUE: return kind != TEventKind::ProgramChange;
    case EVCOL_LENGTH: return kind == TEventKind::Note;
    default: return false;
    }
}

// The typed text is applied to a copy n, and v is replaced only after CheckEventValues accepts the
// copy. An empty return means success; any other return is a sentence saying why, with v
// unchanged.
std::string ApplyEventCell(TEventValues& v, int column, std::string_view typed, const TMeterMap& map)
{
    if (!EventCellEditable(v.kind, column)) return "This cell cannot be changed.";
    const std::string text = Trim(typed);
    TEventValues n = v;
    long long number = 0;
    switch (column) {
    case EVCOL_POSITION: {
        TPosition p;
        if (!ParsePosition(text, p)) return "Type a position as bar:beat:tick, such as 5:1:0.";
        n.start = TickAt(map, p);
        break;
    }
    case EVCOL_CHANNEL:
        if (!LeadingNumber(text, number)) return kWholeNumber;
        if (auto problem = CheckRange("The channel", number, 1, 16); !problem.empty()) return problem;
        n.channel = static_cast<int>(number);
        break;
    case EVCOL_NUMBER:
        if (!LeadingNumber(text, number) && !(v.kind == TEventKind::Note && PitchByName(text, number)))
            return v.kind == TEventKind::Note ? "Type a pitch as a number, such as 60, or a name, such as C0."
                                              : kWholeNumber;
        // A number outside ±1000000 is clamped to that bound rather than refused, and
        // CheckEventValues has the last word on it.
        if (number < -1000000 || number > 1000000) number = number < 0 ? -1000000 : 1000000;
        n.number = static_cast<int>(number);
        break;
    case EVCOL_VALUE:
        if (v.kind == TEventKind::SysEx || (v.kind == TEventKind::Meta && !IsTextMeta(v.number))) {
            std::vector<unsigned char> bytes;
            if (auto problem = ParseHexBytes(text, bytes); !problem.empty()) return problem;
            n.bytes = std::move(bytes);
        } else if (v.kind == TEventKind::Meta) {
            // A text meta event takes the typed text as it stands, before trimming, so leading and
            // trailing spaces are kept.
            n.bytes.assign(typed.begin(), typed.end());
        } else {
            if (!LeadingNumber(text, number)) return kWholeNumber;
            if (number < -1000000 || number > 1000000) number = number < 0 ? -1000000 : 1000000;
            n.value = static_cast<int>(number);
        }
        break;
    case EVCOL_LENGTH:
        if (!LeadingNumber(text, number)) return kWholeNumber;
        if (number < 0) return "A note's length cannot be negative.";
        // 0x7FFFFFFF is the largest accepted length; anything above it is refused.
        if (number > 0x7FFFFFFF) return "A note's length must be below 2147483648 ticks.";
        n.duration = static_cast<Ticks>(number);
        break;
    default: return "This cell cannot be changed.";
    }
    if (auto problem = CheckEventValues(n); !problem.empty()) return problem;
    v = std::move(n);
    return {};
}

// A new note gets number 60, value 100 and a length of one division, or 120 ticks when the
// division is not positive. A new meta event gets type 6, which IsTextMeta counts as text. A new
// system-exclusive event gets a fixed message of six bytes.
TEventValues NewEventValues(TEventKind kind, Ticks start, Ticks division)
{
    TEventValues v;
    v.kind = kind;
    v.start = start;
    switch (kind) {
    case TEventKind::Note:
        v.number = 60;
        v.value = 100;
        v.duration = division > 0 ? division : 120;
        break;
    case TEventKind::Controller:
        v.number = 7;
        v.value = 100;
        break;
    case TEventKind::PolyPressure: v.number = 60; break;
    case TEventKind::SysEx: v.bytes = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}; break;
    case TEventKind::Meta: v.number = 0x06; break;
    default: break;
    }
    return v;
}

// The typed text is trimmed and lowercased, and the first alias whose name starts with it wins, so
// the order of kAliases decides short entries. "c" gives controller, "p" gives program change,
// "pre" gives channel pressure and "key" gives key pressure. Empty text, or text longer than every
// matching name, is refused.
bool ParseEventKind(std::string_view typed, TEventKind& kind)
{
    struct Alias {
        const char* name;
        TEventKind kind;
    };
    static constexpr Alias kAliases[] = {
        {"note", TEventKind::Note},
        {"controller", TEventKind::Controller},
        {"ctrl", TEventKind::Controller},
        {"cc", TEventKind::Controller},
        {"program change", TEventKind::ProgramChange},
        {"pitch bend", TEventKind::PitchBend},
        {"bend", TEventKind::PitchBend},
        {"channel pressure", TEventKind::ChannelPressure},
        {"aftertouch", TEventKind::ChannelPressure},
        {"pressure", TEventKind::ChannelPressure},
        {"key pressure", TEventKind::PolyPressure},
        {"poly pressure", TEventKind::PolyPressure},
        {"system exclusive", TEventKind::SysEx},
        {"sysex", TEventKind::SysEx},
        {"meta event", TEventKind::Meta},
        {"marker", TEventKind::Meta},
    };
    std::string text = Trim(typed);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text.empty()) return false;
    for (const Alias& a : kAliases)
        if (std::string_view(a.name).substr(0, text.size()) == text) {
            kind = a.kind;
            return true;
        }
    return false;
}
