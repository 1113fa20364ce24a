// The user's files, run as a program: --convert through symbolic links and its refusal of
// what is not a file, --record checking OUT before it records and keeping a take whose save
// fails, --seconds ending where it says, and the built-in synth's WAV target left alone by
// every mode that does not play through the synth.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_check.h"
#include "read_harness.h"
#include "run_program.h"
#include "smf_bytes.h"

using namespace smf;

namespace {

const std::string kSong = Header(1, 2, 96) + Track(Meta(0, 0x03, "Tune") + Meta(0, 0x51, B({0x07, 0xA1, 0x20}))) +
                          Track(Meta(0, 0x03, "Lead") + Note(0, 1, 60, 100, 48));

// A fresh folder of the test's own.
std::string Folder(const std::string& name)
{
    const std::string dir = TempPath(name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    return dir;
}

bool IsLink(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

mode_t KindOf(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

} // namespace

// A link at OUT: the song goes to the file it leads to (through a link to a link too, and
// relative links from the link's folder), and the links stay links. A dangling link leads to
// a file that does not exist yet: it is created there.
TEST(UserFiles, ConvertSavesThroughSymbolicLinks)
{
    const std::string dir = Folder("links");
    const std::string in = dir + "/in.mid", plain = dir + "/plain.mid";
    WriteBytes(in, kSong);
    ASSERT_EQ(RunZelmora({"--convert", in, plain}).status, 0);
    const std::string converted = ReadBytesOf(plain);
    ASSERT_FALSE(converted.empty());

    std::filesystem::create_directory(dir + "/real");
    WriteBytes(dir + "/real/song.mid", "the user's old song");
    ::chmod((dir + "/real/song.mid").c_str(), 0640);
    ASSERT_EQ(::symlink("real/song.mid", (dir + "/link.mid").c_str()), 0);         // relative
    ASSERT_EQ(::symlink((dir + "/link.mid").c_str(), (dir + "/link2.mid").c_str()), 0); // to a link
    ASSERT_EQ(::symlink("real/new.mid", (dir + "/dangling.mid").c_str()), 0);
    struct Case {
        const char* what;
        std::string out, target;
    };
    const Case cases[] = {
        {"a link", dir + "/link.mid", dir + "/real/song.mid"},
        {"a link to a link", dir + "/link2.mid", dir + "/real/song.mid"},
        {"a dangling link", dir + "/dangling.mid", dir + "/real/new.mid"},
    };
    for (const Case& c : cases) {
        WriteBytes(dir + "/real/song.mid", "the user's old song");
        const ProgramRun r = RunZelmora({"--convert", in, c.out});
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(r.err, "") << c.what;
        EXPECT_TRUE(IsLink(c.out)) << c.what << ": still a link";
        EXPECT_EQ(ReadBytesOf(c.target), converted) << c.what << ": the linked file has the song";
    }
    struct stat st;
    ASSERT_EQ(::stat((dir + "/real/song.mid").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the linked file keeps its permissions";
    // Nothing else was left in the folders (no temporary files).
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir + "/real"))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"new.mid", "song.mid"}));
    std::filesystem::remove_all(dir);
}

// A folder, a named pipe, a link to a folder or to a device at OUT is refused with one line, and
// stays what it was.
TEST(UserFiles, ConvertRefusesWhatIsNotAFile)
{
    const std::string dir = Folder("refusals");
    const std::string in = dir + "/in.mid";
    WriteBytes(in, kSong);
    std::filesystem::create_directory(dir + "/folder");
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("folder", (dir + "/to-folder").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", (dir + "/to-null").c_str()), 0);
    struct Case {
        std::string out, says;
        mode_t kind; // what out is, before and after
    };
    std::vector<Case> cases = {
        {dir + "/folder", "it is a folder, not a file", S_IFDIR},
        {dir + "/pipe", "it is a named pipe (FIFO), not a file", S_IFIFO},
        {dir + "/to-folder", "it leads to " + dir + "/folder, a folder, not a file", S_IFLNK},
        {dir + "/to-null", "it leads to /dev/null, a device, not a file", S_IFLNK},
    };
    // A device node of the test's own (the null device's numbers) where the test may make one
    // (as root, as CI runs): replacing it would turn it into a plain file.
    if (::mknod((dir + "/device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        cases.push_back({dir + "/device", "it is a device, not a file", S_IFCHR});
    else
        EXPECT_NE(::geteuid(), 0u) << "root could not make a device node";
    for (const Case& c : cases) {
        const ProgramRun r = RunZelmora({"--convert", in, c.out});
        EXPECT_EQ(r.status, 8) << c.out;
        ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
        EXPECT_EQ(r.ErrLines()[0], "zelmora: " + c.out + ": not written: " + c.says + "; nothing was changed");
        EXPECT_EQ(KindOf(c.out), c.kind) << c.out;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/folder"));
    EXPECT_EQ(KindOf("/dev/null"), mode_t(S_IFCHR));
    EXPECT_TRUE(IsLink(dir + "/to-null"));
    std::filesystem::remove_all(dir);
}

// The settings that give the virtual devices and leave the built-in synth out.
std::vector<std::string> Replaying(const std::string& replay, const std::string& home)
{
    return {"ZELMORA_SOUNDFONT=/nonexistent.sf2", "ZELMORA_MIDI_REPLAY=" + replay, "HOME=" + home};
}

// OUT that cannot be written is a wrong argument, found before anything is recorded.
TEST(UserFiles, RecordChecksOutBeforeRecording)
{
    const std::string dir = Folder("record-check");
    const std::string replay = dir + "/replay.txt";
    WriteBytes(replay, "100 90 3C 64\n200 80 3C 00\n");
    std::filesystem::create_directory(dir + "/folder");
    ASSERT_EQ(::symlink("folder", (dir + "/to-folder").c_str()), 0);
    struct Case {
        std::string out, says;
    };
    const Case cases[] = {
        {dir + "/missing/take.mid", "No such file or directory"},
        {dir + "/folder", "it is a folder, not a file"},
        {dir + "/to-folder", "it leads to " + dir + "/folder, a folder, not a file"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = RunZelmora({"--record", c.out, "--seconds", "5"}, Replaying(replay, dir));
        EXPECT_EQ(r.status, 64) << r.err;
        EXPECT_EQ(r.ErrLines(), std::vector<std::string>{"zelmora: " + c.out + ": cannot be written (" + c.says + ")"});
        EXPECT_LT(r.seconds, 4.0) << "refused before the 5 s of recording";
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/folder"));
    std::filesystem::remove_all(dir);
}

// OUT's folder goes away while the take is recorded: the take is saved in the home folder
// under a name that says what it is, and the line says where.
TEST(UserFiles, RecordKeepsATakeWhoseSaveFails)
{
    const std::string dir = Folder("record-lost"), home = Folder("home");
    const std::string replay = dir + "/replay.txt", away = dir + "/away", out = away + "/take.mid";
    WriteBytes(replay, "100 90 3C 64\n300 80 3C 00\n");
    std::filesystem::create_directory(away);
    RunningProgram p({"--record", out, "--seconds", "2"}, Replaying(replay, home));
    // Recording: the first position is shown; then the folder goes.
    const bool recording = WaitFor([&] { return p.ErrSoFar().find("1:1") != std::string::npos; }, 30);
    std::filesystem::remove(away);
    const ProgramRun r = p.Finish();
    ASSERT_TRUE(recording) << r.err;
    EXPECT_EQ(r.status, 8) << r.err;
    std::vector<std::string> saved;
    for (const auto& e : std::filesystem::directory_iterator(home))
        saved.push_back(e.path().string());
    ASSERT_EQ(saved.size(), 1u) << r.err;
    EXPECT_EQ(std::filesystem::path(saved[0]).filename().string().rfind("zelmora-unsaved-take-", 0), 0u) << saved[0];
    EXPECT_EQ(std::filesystem::path(saved[0]).extension(), ".mid");
    const std::vector<std::string> lines = r.ErrLines();
    ASSERT_GE(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines[lines.size() - 2].rfind("zelmora: " + out + ": cannot be created", 0), 0u) << r.err;
    EXPECT_EQ(lines.back(), "zelmora: the take is saved as " + saved[0] + " instead");
    const ReadResult take = ReadSmf(ReadBytesOf(saved[0]));
    ASSERT_EQ(take.code, 0);
    ASSERT_EQ(take.song->GetTracksNum(), 2);
    std::vector<std::string> events = Events(*take.song->GetTrack(1));
    if (!events.empty() && events[0] == "K 0 ff03 0")
        events.erase(events.begin()); // the (empty) name the writer gives the take
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find(" 60 100"), std::string::npos) << events[0];
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(home);
}

// --seconds 1 at 120 beats per minute ends the take at 1 s (a beat): a note played at 0.8 s is
// in it, one played at 1.25 s is not.
TEST(UserFiles, RecordStopsAtTheSecondsGiven)
{
    const std::string dir = Folder("seconds");
    const std::string replay = dir + "/replay.txt", out = dir + "/take.mid";
    WriteBytes(replay, "800 90 3C 64\n850 80 3C 00\n1250 90 40 64\n1300 80 40 00\n");
    const ProgramRun r = RunZelmora({"--record", out, "--seconds", "1"}, Replaying(replay, dir));
    ASSERT_EQ(r.status, 0) << r.err;
    const ReadResult take = ReadSmf(ReadBytesOf(out));
    ASSERT_EQ(take.code, 0);
    ASSERT_EQ(take.song->GetTracksNum(), 2);
    std::vector<std::string> events = Events(*take.song->GetTrack(1));
    if (!events.empty() && events[0] == "K 0 ff03 0")
        events.erase(events.begin()); // the (empty) name the writer gives the take
    ASSERT_EQ(events.size(), 1u) << ::testing::PrintToString(events);
    EXPECT_NE(events[0].find(" 60 100"), std::string::npos) << events[0];
    std::filesystem::remove_all(dir);
}

// Listing the devices, a play that fails before it starts and a play through another output
// leave an existing WAV target as it was; a play through the synth replaces it.
TEST(UserFiles, TheWavTargetIsMadeOnlyByAPlayThroughTheSynth)
{
    const char* font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (::access(font, R_OK) != 0)
        GTEST_SKIP() << font << " is missing (Debian package timgm6mb-soundfont)";
    const std::string dir = Folder("wav");
    const std::string wav = dir + "/audio.wav", song = dir + "/song.mid", capture = dir + "/capture.txt";
    WriteBytes(song, kSong);
    const std::string old(100000, 'x');
    const std::vector<std::string> env{"ZELMORA_SOUNDFONT=" + std::string(font), "ZELMORA_AUDIO_WAV=" + wav,
                                       "ZELMORA_MIDI_CAPTURE=" + capture, "JACK_DEFAULT_SERVER=zelmora-test-none"};
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {"--devices", {"--devices"}, 0},
        {"--play of a missing file", {"--play", dir + "/missing.mid"}, 8},
        {"--play to Capture", {"--play", song, "--output", "1"}, 0},
    };
    for (const Case& c : cases) {
        WriteBytes(wav, old);
        const ProgramRun r = RunZelmora(c.args, env);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        const std::string after = ReadBytesOf(wav);
        EXPECT_TRUE(after == old) << c.what << ": the file has " << after.size() << " bytes";
    }
    std::remove(wav.c_str());
    EXPECT_EQ(RunZelmora({"--devices"}, env).status, 0);
    EXPECT_FALSE(std::filesystem::exists(wav)) << "listing the devices makes no file";

    WriteBytes(wav, old);
    const ProgramRun played = RunZelmora({"--play", song, "--output", "0"}, env);
    EXPECT_EQ(played.status, 0) << played.err;
    const std::string audio = ReadBytesOf(wav);
    ASSERT_GE(audio.size(), 44u);
    EXPECT_EQ(audio.substr(0, 4), "RIFF") << "replaced by the play's audio";
    std::filesystem::remove_all(dir);
}
