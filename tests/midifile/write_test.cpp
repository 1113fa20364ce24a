// The writer's byte routines, its chunks and the way a save ends (temporary file, rename,
// error reporting).
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/hooks.h"
#include "model_check.h"
#include "read_harness.h"
#include "smf_bytes.h"

using namespace smf;

namespace {

// Captures what the writer writes into a temporary file.
struct Capture {
    TSong song{0};
    TTestIO io{&song};
    std::FILE* f = std::tmpfile();
    Capture() { io.BeginWrite(f); }
    ~Capture() { std::fclose(f); }
    std::string Bytes()
    {
        std::fflush(f);
        const long end = std::ftell(f);
        std::string out(static_cast<std::size_t>(end), '\0');
        std::rewind(f);
        std::fread(out.data(), 1, out.size(), f);
        std::fseek(f, end, SEEK_SET);
        return out;
    }
};

// Records the message boxes shown while it lives.
struct Boxes {
    std::vector<std::string> shown;
    Boxes() { SetMessageBoxHook(&Record, this); }
    ~Boxes() { SetMessageBoxHook(nullptr, nullptr); }
    static int Record(void* self, HWND, const char* text, const char* caption, unsigned)
    {
        static_cast<Boxes*>(self)->shown.push_back(std::string(text) + "|" + caption);
        return IDOK;
    }
};

} // namespace

TEST(Write, VariableLengthQuantities)
{
    const std::pair<std::uint32_t, std::string> cases[] = {
        {0, B({0x00})}, {0x40, B({0x40})}, {0x7F, B({0x7F})}, {0x80, B({0x81, 0x00})},
        {0x3FFF, B({0xFF, 0x7F})}, {0x4000, B({0x81, 0x80, 0x00})}, {192, B({0x81, 0x40})},
        {0x0FFFFFFF, B({0xFF, 0xFF, 0xFF, 0x7F})},
    };
    for (const auto& [value, bytes] : cases) {
        Capture c;
        c.io.WriteVarLen(value);
        EXPECT_EQ(c.Bytes(), bytes) << value;
        EXPECT_EQ(c.io.NumOfBytesWritten, bytes.size()) << value;
        std::rewind(c.f);
        EXPECT_EQ(c.io.GetVarLength(c.f), long(value)) << value;
    }
}

TEST(Write, ChannelMessagesUnderRunningStatus)
{
    Capture c;
    EXPECT_EQ(c.io.WriteMidiEvent(0, 0x90, 0, 60, 100), 3);
    EXPECT_EQ(c.io.WriteMidiEvent(192, 0x90, 0, 60, 0), 3);   // status left out
    EXPECT_EQ(c.io.WriteMidiEvent(0, 0xC0, 0, 5, 99), 2);     // one data byte
    EXPECT_EQ(c.io.WriteMidiEvent(0, 0xC0, 1, 6, 0), 2);      // another channel: new status
    EXPECT_EQ(c.io.WriteMidiEvent(5, 0xF0, 3, 1, 2), 0);      // never 0xF3: left out
    EXPECT_EQ(c.io.WriteMidiEvent(5, 0x00, 3, 1, 2), 0);
    EXPECT_EQ(c.io.WriteMidiEvent(1, 0xE0, 15, 0x80, 0xFF), 3); // data bytes kept below 128
    EXPECT_EQ(c.Bytes(), B({0x00, 0x90, 0x3C, 0x64, 0x81, 0x40, 0x3C, 0x00, 0x00, 0xC0, 0x05, 0x00, 0xC1, 0x06,
                            0x01, 0xEF, 0x00, 0x7F}));
}

TEST(Write, MetaEventsTimeSignatureAndTempo)
{
    Capture c;
    EXPECT_EQ(c.io.WriteTextEvent(0, 0x03, "Name", 4), 4);
    EXPECT_EQ(c.io.WriteTextEvent(0x80, 0x04, "", 0), 0);
    c.io.WriteTimeSig(3, 2, 24, 8);
    c.io.WriteTempo(60000000 / 96);
    EXPECT_EQ(c.Bytes(), B({0x00, 0xFF, 0x03, 0x04, 'N', 'a', 'm', 'e', 0x81, 0x00, 0xFF, 0x04, 0x00, 0x00, 0xFF,
                            0x58, 0x04, 0x03, 0x02, 0x18, 0x08, 0x00, 0xFF, 0x51, 0x03, 0x09, 0x89, 0x68}));
}

TEST(Write, HeaderAndTrackChunkWithTheSongsData)
{
    Capture c;
    c.song.SetDivision(480);
    c.song.SetMeterUp(4);
    c.song.SetTempo(120);
    c.song.SetCopyWrite("(c)");
    TTrack* first = c.song.AppNewTrack();
    first->SetProgram(0);
    c.io.WriteHeaderChunk(c.f);
    c.io.WriteTrackChunk(0, c.f);
    // The chunk of a first track with the notice "(c)", no song name, 4 beats per bar, 120
    // beats per minute, channel 1, program 0 (given) and no events; an empty instrument is
    // not written.
    const std::string body = B({0x00, 0xFF, 0x02, 0x03, 0x28, 0x63, 0x29, 0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18,
                                0x08, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x00, 0x00, 0xFF, 0x2F,
                                0x00});
    EXPECT_EQ(c.Bytes(), B({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x01, 0xE0}) + Chunk("MTrk", body));
    EXPECT_FALSE(c.io.WriteFailed());
}

TEST(Write, TrackChunkLengthIsWrittenBackInFull)
{
    // A second track with a name, an instrument of one blank (left out), channel 3 and
    // 12,000 starting controllers: longer than 32767 bytes.
    Capture c;
    c.song.AppNewTrack();
    TTrack* track = c.song.AppNewTrack();
    track->SetName("Strings");
    track->SetInstrument(" ");
    track->SetChannel(3);
    track->SetProgram(48);
    for (int i = 0; i < 12000; ++i)
        track->AppNewCtrl(0, 0xB0, 7, static_cast<unsigned char>(i & 0x7F));
    track->AppNewCtrl(0, 0xF0, 1, 2); // a recorded system message: left out
    c.io.WriteTrackChunk(1, c.f);
    const std::string bytes = c.Bytes();
    ASSERT_GT(bytes.size(), 8u + 32767u);
    EXPECT_EQ(bytes.substr(0, 8), "MTrk" + Be32(std::uint32_t(bytes.size() - 8)));
    EXPECT_EQ(bytes.substr(8, 16), Meta(0, 0x03, "Strings") + B({0x00, 0xC2, 0x30}) + B({0x00, 0xB2}));
    EXPECT_EQ(bytes.substr(bytes.size() - 4), Eot());
    EXPECT_EQ(bytes.size(), 8u + 11 + 3 + 1 + 12000u * 3 + 4);
}

TEST(Write, TrackChunkLengthOnAStreamWithoutADescriptor)
{
    // A file's length is written in place; a memory stream has no descriptor, so the writer
    // seeks back to the chunk's head and forward again.
    TSong song(0);
    TTestIO io(&song);
    TTrack* track = song.AppNewTrack();
    track->SetProgram(0);
    for (int i = 0; i < 40; ++i)
        track->AppNewCtrl(0, 0xB0, 7, static_cast<unsigned char>(i));
    std::string memory(4096, '\0');
    std::FILE* f = fmemopen(memory.data(), memory.size(), "w+");
    ASSERT_NE(f, nullptr);
    ASSERT_LT(fileno(f), 0);
    io.BeginWrite(f);
    io.WriteTrackChunk(0, f);
    io.WriteTrackChunk(0, f);
    const long end = std::ftell(f);
    std::fclose(f);
    EXPECT_FALSE(io.WriteFailed());
    ASSERT_GT(end, 0);
    const std::string bytes = memory.substr(0, static_cast<std::size_t>(end));
    const std::string chunk = bytes.substr(0, bytes.size() / 2);
    EXPECT_EQ(chunk.substr(0, 8), "MTrk" + Be32(std::uint32_t(chunk.size() - 8)));
    EXPECT_EQ(bytes, chunk + chunk);
    EXPECT_GT(chunk.size(), 8u + 40 * 2); // every controller: a delta and a data byte at least
    EXPECT_EQ(chunk.substr(chunk.size() - 4), Eot());
}

TEST(Write, AFailingStreamShowsOneBoxAndMarksTheWriteFailed)
{
    Boxes boxes;
    TSong song(0);
    TTestIO io(&song);
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    std::setvbuf(full, nullptr, _IONBF, 0);
    io.BeginWrite(full);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(io.eputc(i, full), EOF);
    EXPECT_EQ(io.WriteTextEvent(0, 0x01, "abc", 3), -1);
    std::fclose(full);
    EXPECT_TRUE(io.WriteFailed());
    EXPECT_GE(io.NumOfBytesWritten, 100u);
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{"error writing| "}));
}

TEST(SaveFile, WritesThroughATemporaryFileAndReadsBack)
{
    TSong song(0);
    song.SetDivision(96);
    song.SetMeterUp(4);
    song.SetTempo(96);
    song.SetName("Tune");
    TTrack* lead = song.AppNewTrack();
    song.AppNewTrack()->SetName("Bass");
    lead->SetChannel(2);
    lead->SetProgram(33);
    lead->AppNewCtrl(0, 0xB0, 7, 90);
    TTestIO io(&song);
    const std::string path = TempPath("saved.mid");
    WriteBytes(path, "old");
    chmod(path.c_str(), 0640);
    ASSERT_EQ(io.SaveFile(path.c_str()), 0);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    const ReadResult r = ReadSmf(ReadBytesOf(path));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.song->GetDivision(), 96);
    EXPECT_EQ(r.song->GetMeterUp(), 4);
    EXPECT_EQ(r.song->GetTempo(), 96);
    EXPECT_STREQ(r.song->GetName(), "Tune");
    ASSERT_EQ(r.song->GetTracksNum(), 2);
    EXPECT_EQ(r.song->GetTrack(0)->GetChannel(), 2);
    EXPECT_EQ(r.song->GetTrack(0)->GetProgram(), 33);
    // The name and the program come back as the file's own events, in their places.
    EXPECT_EQ(Events(*r.song->GetTrack(0)), (std::vector<std::string>{"K 0 ff03 4", "S c0 21 00", "S b0 07 5a"}));
    EXPECT_STREQ(r.song->GetTrack(1)->GetName(), "Bass");
    std::remove(path.c_str());
}

TEST(SaveFile, AFailedSaveLeavesTheOldFileAndReturnsAnError)
{
    TSong song(0);
    TTrack* track = song.AppNewTrack();
    for (int i = 0; i < 2000; ++i)
        track->AppNewCtrl(0, 0xB0, 7, 1);
    TTestIO io(&song);
    const std::string path = TempPath("kept.mid");
    WriteBytes(path, "old contents");

    EXPECT_EQ(io.SaveFile((TempPath("no_such_dir") + "/x.mid").c_str()), 8);

    // A file size limit makes the bytes fail when they are flushed.
    Boxes boxes;
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    const int code = io.SaveFile(path.c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(code, 9);
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{"error writing| "}));
    EXPECT_EQ(ReadBytesOf(path), "old contents");

    std::remove(path.c_str());
}

namespace {
// The names in a directory, sorted; a message box shown meanwhile records them too.
std::vector<std::string> Names(const std::string& dir)
{
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

struct DirectoryAtBox {
    std::string dir;
    std::vector<std::string> names;
    explicit DirectoryAtBox(std::string d) : dir(std::move(d)) { SetMessageBoxHook(&Record, this); }
    ~DirectoryAtBox() { SetMessageBoxHook(nullptr, nullptr); }
    static int Record(void* self, HWND, const char*, const char*, unsigned)
    {
        auto* d = static_cast<DirectoryAtBox*>(self);
        d->names = Names(d->dir);
        return IDOK;
    }
};
} // namespace

TEST(SaveFile, TheTemporaryFileHasAHiddenNameAndIsGoneAfterwards)
{
    TSong song(0);
    TTrack* track = song.AppNewTrack();
    for (int i = 0; i < 2000; ++i)
        track->AppNewCtrl(0, 0xB0, 7, 1);
    TTestIO io(&song);
    const std::string dir = TempPath("hidden");
    std::filesystem::create_directory(dir);
    const std::string path = dir + "/song.mid";
    WriteBytes(path, "old contents");

    // A file size limit makes the save fail while it writes: the box shows the folder as a
    // crash at that moment would leave it.
    DirectoryAtBox box(dir);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    const int code = io.SaveFile(path.c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(code, 9);
    ASSERT_EQ(box.names.size(), 2u);
    EXPECT_TRUE(std::regex_match(box.names[0], std::regex(R"(\.song\.mid\.[A-Za-z0-9]{6})"))) << box.names[0];
    EXPECT_EQ(box.names[1], "song.mid");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"song.mid"});

    // A save that succeeds leaves only the file; so does one to a name without a folder.
    EXPECT_EQ(io.SaveFile(path.c_str()), 0);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"song.mid"});
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(dir);
    EXPECT_EQ(io.SaveFile("other.mid"), 0);
    std::filesystem::current_path(here);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"other.mid", "song.mid"}));
    std::filesystem::remove_all(dir);
}

// File Save and Save As share this path: a symbolic link is saved through to its file (the
// link stays), and what is not a file is refused with nothing changed.
TEST(SaveFile, ThroughASymbolicLinkAndNeverOverWhatIsNotAFile)
{
    TSong song(0);
    song.SetName("Tune");
    song.AppNewTrack();
    TTestIO io(&song);
    const std::string dir = TempPath("save-links");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    WriteBytes(dir + "/song.mid", "old");
    ASSERT_EQ(symlink("song.mid", (dir + "/link.mid").c_str()), 0);
    ASSERT_EQ(io.SaveFile((dir + "/link.mid").c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link.mid"));
    const ReadResult r = ReadSmf(ReadBytesOf(dir + "/song.mid"));
    ASSERT_EQ(r.code, 0);
    EXPECT_STREQ(r.song->GetName(), "Tune");

    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir + "/folder");
    for (const std::string name : {"/pipe", "/folder"}) {
        EXPECT_EQ(io.SaveFile((dir + name).c_str()), 8) << name;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir + "/pipe"));
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/folder"));
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"folder", "link.mid", "pipe", "song.mid"}));
    std::filesystem::remove_all(dir);
}
