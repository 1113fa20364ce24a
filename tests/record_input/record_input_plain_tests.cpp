// Without a display: the settings file (written, read back, damaged, missing, where it lives)
// and the computer keyboard's keys (notes, octave and velocity, auto-repeat, releases).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/computer_keyboard.h"
#include "frame/settings.h"
#include "ui/key_hook.h"
#include "ui/messages.h"

namespace fs = std::filesystem;

namespace {
class TempDir {
public:
    TempDir()
    {
        // mkdtemp rewrites the six X's of the buffer in place, so t holds the made folder's name
        // when it succeeds; on failure path_ stays empty.
        std::string t = (fs::temp_directory_path() / "zelmora-settings-XXXXXX").string();
        path_ = mkdtemp(t.data()) ? t : std::string();
    }
    ~TempDir()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Reads the whole file in binary mode, so the tests search the exact bytes written, line ends
// included.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A value set in each named field, among them a non-ASCII name and names holding spaces, colons
// and an equals-free slash, so a round trip covers values that are not plain words.
TSettings Chosen()
{
    TSettings s;
    s.output = "Capture";
    s.input = "Computer keyboard";
    s.monitor = "USB MIDI 1: Port = A ü";
    s.keyboardOctave = 6;
    s.keyboardVelocity = 57;
    s.stepVelocity = 90;
    s.inputQuantize = "1/16t";
    s.clockIn = "drum machine:clock out";
    s.jackTransport = "master";
    return s;
}
}  // namespace

TEST(Settings, WhereTheFileLives)
{
    // An absolute config folder is used as given; a null or relative one falls back to the home's
    // .config; with neither there is no path at all.
    EXPECT_EQ(SettingsPath("/x/conf", "/home/a"), "/x/conf/zelmora/settings");
    EXPECT_EQ(SettingsPath(nullptr, "/home/a"), "/home/a/.config/zelmora/settings");
    EXPECT_EQ(SettingsPath("relative", "/home/a"), "/home/a/.config/zelmora/settings");
    EXPECT_EQ(SettingsPath(nullptr, nullptr), "");
}

TEST(Settings, WrittenAndReadBack)
{
    TempDir d;
    const std::string path = d.File("zelmora/settings");  // its folder is made
    TSettings s = Chosen();
    s.unknown = {{"a-later-setting", "1"}};  // a key of a later version survives
    ASSERT_EQ(WriteSettings(path, s), "");
    const std::string text = Read(path);
    EXPECT_NE(text.find("\noutput=Capture\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ninput=Computer keyboard\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\na-later-setting=1\n"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(path + ".new"));  // the temporary file was renamed
    const TSettingsRead r = ReadSettings(path);
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.settings, s);
    // Written again over the old file: the new values replace it whole.
    s.output = "Loopback";
    ASSERT_EQ(WriteSettings(path, s), "");
    EXPECT_EQ(ReadSettings(path).settings.output, "Loopback");
}

TEST(Settings, CountInAndMetronomeWrittenAndReadBack)
{
    TempDir d;
    const std::string path = d.File("zelmora/settings");
    // The defaults: no count-in, the metronome as the beep, the wood blocks as its notes.
    const TSettings none;
    // The defaults are checked both in the struct and in the formatted text, so a written file
    // spells them out rather than leaving their lines away.
    EXPECT_EQ(none.countIn, 0);
    EXPECT_FALSE(none.midiMetronome);
    EXPECT_EQ(none.metronomeAccent, 76);
    EXPECT_EQ(none.metronomeBeat, 77);
    const std::string defaults = FormatSettings(none);
    for (const char* line : {"\ncount-in=0\n", "\nmetronome=audio\n", "\nmetronome-accent=76\n", "\nmetronome-beat=77\n"})
        EXPECT_NE(defaults.find(line), std::string::npos) << defaults;
    TSettings s;
    s.countIn = 2;
    s.midiMetronome = true;
    s.metronomeAccent = 37;
    s.metronomeBeat = 42;
    ASSERT_EQ(WriteSettings(path, s), "");
    const std::string text = Read(path);
    for (const char* line : {"\ncount-in=2\n", "\nmetronome=midi\n", "\nmetronome-accent=37\n", "\nmetronome-beat=42\n"})
        EXPECT_NE(text.find(line), std::string::npos) << text;
    const TSettingsRead r = ReadSettings(path);
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.settings, s);
    // An empty unknown map shows that every key written was recognised on reading.
    EXPECT_TRUE(r.settings.unknown.empty()) << "the names are this version's own";
}

TEST(Settings, MissingFileGivesTheDefaultsSilently)
{
    TempDir d;
    // Neither a missing file in a missing folder nor an empty path yields a problem sentence.
    const TSettingsRead r = ReadSettings(d.File("none/settings"));
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.settings, TSettings{});
    EXPECT_EQ(ReadSettings("").settings, TSettings{});
}

TEST(Settings, DamagedFileGivesTheDefaultsAndOneSentence)
{
    struct Case {
        const char* text;
        TSettings want;
        const char* says;  // part of the sentence; "" for no problem
    };
    TSettings inputOnly;
    inputOnly.input = "Replay";
    TSettings octave2;
    octave2.keyboardOctave = 2;
    TSettings countIn1Midi;
    countIn1Midi.countIn = 1;
    countIn1Midi.midiMetronome = true;
    countIn1Midi.metronomeBeat = 42;
    // Each bad line is skipped and counted while the good input=Replay line is still read, so the
    // fields of the bad lines keep their defaults. Keys and values are case-sensitive:
    // Input=Replay and metronome=MIDI count as bad. Out-of-range numbers count as bad too: octave
    // 12, velocity 0, step velocity 200, count-in 3. Comment lines, blank lines and a CRLF ending
    // are not problems.
    const Case cases[] = {
        {"input=Replay\nthis is no setting\n", inputOnly, "1 line not understood, the first is line 2"},
        {"keyboard-octave=12\ninput=Replay\n", inputOnly, "the first is line 1"},
        {"keyboard-velocity=0\nkeyboard-velocity=abc\nkeyboard-velocity=-5\ninput=Replay\n", inputOnly, "3 lines"},
        {"input-quantize=1/7\ninput=Replay\n", inputOnly, "line 1"},
        {"jack-transport=sometimes\ninput=Replay\n", inputOnly, "line 1"},
        {"step-velocity=200\n=Replay\nInput=Replay\ninput=Replay\n", inputOnly, "3 lines"},
        {"\x7f" "ELF\x02\x01\x01\x00\x00\x00\xff\xfe\n\x00\x00input=x\ninput=Replay\n", inputOnly, "2 lines"},
        {"count-in=3\nmetronome=loud\nmetronome-accent=128\nmetronome-beat=x\ninput=Replay\n", inputOnly, "4 lines"},
        {"count-in=-1\nmetronome=MIDI\nmetronome-beat=\ninput=Replay\n", inputOnly, "3 lines"},
        {"count-in=1\nmetronome=midi\nmetronome-beat=42\n", countIn1Midi, ""},
        {"# a comment\n\nkeyboard-octave=2\r\n", octave2, ""},
        {"", TSettings{}, ""},
    };
    TempDir d;
    for (const Case& c : cases) {
        const std::string path = d.File("settings");
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            // char_traits length stops at the first NUL, so the binary case is cut here to its
            // first 7 bytes (\x7f, E, L, F, \x02, \x01, \x01) and is rewritten below.
            out << std::string(c.text, c.text + std::char_traits<char>::length(c.text));
        }
        // The binary case holds NUL bytes: written whole.
        if (std::string(c.text).rfind("\x7f" "ELF", 0) == 0) {
            static const char junk[] = "\x7f" "ELF\x02\x01\x01\x00\x00\x00\xff\xfe\n\x00\x00input=x\ninput=Replay\n";
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            // sizeof junk - 1 drops only the array's own terminating NUL. The file then has three
            // lines: two of junk, counted as the "2 lines", and input=Replay, which is kept.
            out.write(junk, sizeof junk - 1);
        }
        const TSettingsRead r = ReadSettings(path);
        EXPECT_EQ(r.settings, c.want) << c.text;
        if (*c.says) {
            // The sentence names the damaged file's full path, as well as the case's own words.
            EXPECT_NE(r.problem.find("the settings file " + path + " is damaged"), std::string::npos) << r.problem;
            EXPECT_NE(r.problem.find(c.says), std::string::npos) << r.problem;
            EXPECT_EQ(r.problem.find('\n'), std::string::npos);  // one line
        } else {
            EXPECT_EQ(r.problem, "") << c.text;
        }
    }
}

TEST(Settings, UnreadableOrUnwritablePlacesAreSaidNotFatal)
{
    TempDir d;
    // A folder where the file should be.
    fs::create_directories(d.File("settings"));
    // Reading a folder gives the defaults and a sentence instead of failing.
    const TSettingsRead r = ReadSettings(d.File("settings"));
    EXPECT_EQ(r.settings, TSettings{});
    EXPECT_NE(r.problem.find("is not a file"), std::string::npos) << r.problem;
    // A file too large to be settings.
    {
        std::ofstream big(d.File("big"), std::ios::binary);
        // 2 << 20 is 2 MiB of one character, taken as too large rather than as one long bad line.
        big << std::string(2 << 20, 'x');
    }
    EXPECT_NE(ReadSettings(d.File("big")).problem.find("too large"), std::string::npos);
    // Its folder is a file: writing fails with a sentence, the file in the way is untouched.
    { std::ofstream(d.File("plain")) << "keep\n"; }
    EXPECT_NE(WriteSettings(d.File("plain/settings"), Chosen()), "");
    EXPECT_EQ(Read(d.File("plain")), "keep\n");
    // An empty path fails when writing, while reading one (above) silently gives the defaults.
    EXPECT_NE(WriteSettings("", Chosen()), "");
}

TEST(Settings, ControlCharactersOfANameNeverBreakTheLines)
{
    TempDir d;
    TSettings s;
    // The newline is dropped on writing, so the name stays on one line. Its text after the newline
    // becomes part of the name, and the octave keeps its default of 4.
    s.input = "Port\nkeyboard-octave=0";
    ASSERT_EQ(WriteSettings(d.File("settings"), s), "");
    const TSettingsRead r = ReadSettings(d.File("settings"));
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.settings.keyboardOctave, 4);
    EXPECT_EQ(r.settings.input, "Portkeyboard-octave=0");
}

TEST(ComputerKeyboard, KeysAndTheirNotes)
{
    // The lower row gives semitones 0 to 11 (S, D, G, H, J are the sharps); the upper row gives 12
    // to 23.
    const char lower[] = "ZSXDCVGBHNJM", upper[] = "Q2W3ER5T6Y7U";
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(KeyboardSemitone(lower[i]), i) << lower[i];
        EXPECT_EQ(KeyboardSemitone(upper[i]), 12 + i) << upper[i];
    }
    // Every other key, including 0, gives -1.
    for (int key : std::initializer_list<int>{'A', 'I', 'O', 'P', '1', '4', '8', '9', '0', ' ', VK_TAB, 0}) EXPECT_EQ(KeyboardSemitone(key), -1) << key;
}

TEST(ComputerKeyboard, PressRepeatAndRelease)
{
    // Note = 12 × (octave + 1) + semitone at velocity 100. At the starting octave 4, Z gives 60;
    // at octave 5, Q gives 72 + 12 = 84.
    TComputerKeyboard k;
    std::vector<TKeyMessage> out;
    EXPECT_TRUE(k.Press('Z', 0, false, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (TKeyMessage{{0x90, 60, 100}}));
    // Auto-repeat: presses and releases marked as repeats, and a second press without a
    // release, send nothing but are taken.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(k.Release('Z', true, out));
        EXPECT_TRUE(k.Press('Z', 0, true, out));
    }
    EXPECT_TRUE(k.Press('Z', 0, false, out));
    // Only the first press sent a message; the repeats and the second press added nothing.
    EXPECT_EQ(out.size(), 1u);
    // The octave changes while Z is held: its release still ends the note it began.
    EXPECT_TRUE(k.Press('=', 0, false, out));
    EXPECT_TRUE(k.Release('=', false, out));
    // '=' raises the octave by one: 4 becomes 5.
    EXPECT_EQ(k.Octave(), 5);
    EXPECT_TRUE(k.Press('Q', 0, false, out));
    EXPECT_EQ(out.back(), (TKeyMessage{{0x90, 84, 100}}));
    EXPECT_TRUE(k.Release('Z', false, out));
    EXPECT_EQ(out.back(), (TKeyMessage{{0x80, 60, 0}}));
    // Held counts the notes still sounding: only Q here.
    EXPECT_EQ(k.Held(), 1);
    // Losing the focus ends what is held.
    k.ReleaseAll(out);
    EXPECT_EQ(out.back(), (TKeyMessage{{0x80, 84, 0}}));
    EXPECT_EQ(k.Held(), 0);
    // Releasing a key that holds no note is not taken.
    EXPECT_FALSE(k.Release('Q', false, out));  // already ended
}

TEST(ComputerKeyboard, ControlAltAndOtherKeysAreNotTaken)
{
    TComputerKeyboard k;
    std::vector<TKeyMessage> out;
    EXPECT_FALSE(k.Press('Z', MK_CONTROL, false, out));  // Ctrl+Z stays Undo
    EXPECT_FALSE(k.Press('X', MK_ALT, false, out));
    EXPECT_FALSE(k.Press('A', 0, false, out));
    EXPECT_FALSE(k.Press('I', 0, false, out));
    EXPECT_FALSE(k.Release('A', false, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(k.Press('Z', MK_SHIFT, false, out));  // Shift plays as without
    // The message is the ordinary note of Z, the same as without Shift.
    EXPECT_EQ(out.size(), 1u);
}

TEST(ComputerKeyboard, OctaveAndVelocityLimits)
{
    TComputerKeyboard k;
    std::vector<TKeyMessage> out;
    for (int i = 0; i < 12; ++i) {
        // Twelve presses of '-' stop at octave 0, where Z gives 12 × 1 + 0 = 12.
        k.Press('-', 0, false, out);
        k.Release('-', false, out);
    }
    EXPECT_EQ(k.Octave(), 0);
    k.Press('Z', 0, false, out);
    EXPECT_EQ(out.back(), (TKeyMessage{{0x90, 12, 100}}));
    k.Release('Z', false, out);
    for (int i = 0; i < 12; ++i) {
        // '=' stops at octave 8 and ']' raises the velocity up to 127, so Z gives 12 × 9 = 108 at
        // 127.
        k.Press('=', 0, false, out);
        k.Release('=', false, out);
        k.Press(']', 0, false, out);
        k.Release(']', false, out);
    }
    EXPECT_EQ(k.Octave(), 8);
    EXPECT_EQ(k.Velocity(), 127);
    out.clear();
    k.Press('U', 0, false, out);  // B of octave 9 would be 131: nothing
    EXPECT_TRUE(out.empty());
    k.Press('Z', 0, false, out);
    EXPECT_EQ(out.back(), (TKeyMessage{{0x90, 108, 127}}));
    for (int i = 0; i < 20; ++i) {
        // '[' lowers the velocity to a floor of 1, never 0, which MIDI reads as a note-off.
        k.Press('[', 0, false, out);
        k.Release('[', false, out);
    }
    EXPECT_EQ(k.Velocity(), 1);
}
