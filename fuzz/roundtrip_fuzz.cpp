// Fuzz target: the round trip as a property. Any input the reader accepts is written and read
// again: the second song must be the first event for event (the song's fields, each track's
// fields, its whole listing and its events with their velocities), and writing the second song
// must give the first write's bytes exactly. A difference prints the first line that differs
// and aborts, so that libFuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "midifile/midifile_io.h"
#include "model_check.h"

namespace {

class TLines : public TListBox {
public:
    int AddString(const char* text) override
    {
        lines.emplace_back(text);
        return static_cast<int>(lines.size()) - 1;
    }
    std::vector<std::string> lines;
};

class TFuzzIO : public TMidiFileIO {
public:
    // A small model budget keeps each run short; the budget logic is the same at any size.
    explicit TFuzzIO(TSong* song) : song_(song) { BudgetFloor = 1 << 8; }
    TSong* Song() override { return song_; }

    /// Reads bytes as a file; the reader's code.
    int Read(const std::string& bytes)
    {
        std::string copy = bytes.empty() ? std::string(1, '\0') : bytes; // fmemopen refuses 0 bytes
        std::FILE* stream = fmemopen(copy.data(), copy.size(), "rb");
        if (!stream)
            std::abort();
        static char buffer[4096]; // the stream's own would be a fresh 8 KB every run
        std::setvbuf(stream, buffer, _IOFBF, sizeof buffer);
        return ReadStream(stream, nullptr);
    }

    /// Writes the song as SaveFile does, into memory; false when a byte failed.
    bool Write(std::string& bytes)
    {
        char* data = nullptr;
        std::size_t size = 0;
        std::FILE* out = open_memstream(&data, &size);
        if (!out)
            std::abort();
        BeginWrite(out);
        WriteHeaderChunk(out);
        for (int t = 0; t < song_->GetTracksNum(); ++t)
            WriteTrackChunk(t, out);
        const bool ok = std::fclose(out) == 0 && !WriteFailed();
        bytes.assign(data, size);
        std::free(data);
        return ok;
    }

private:
    TSong* song_;
};

// The song as lines: what a round trip must keep.
std::vector<std::string> Describe(const TSong& song)
{
    TLines out;
    auto add = [&out](const std::string& line) { out.AddString(line.c_str()); };
    add("format " + std::to_string(song.GetFormat()) + " division " + std::to_string(song.GetDivision()) +
        " meter " + std::to_string(song.GetMeterUp()) + " tempo " + std::to_string(song.GetTempo()) +
        " bars " + std::to_string(song.GetBarsNum()) + " length " + std::to_string(song.GetLength()));
    add(std::string("name ") + song.GetName());
    add(std::string("notice ") + song.GetCopyWrite());
    std::string changes = "tempo changes";
    for (const TTempoChange& c : song.GetTempoChanges())
        changes += " " + std::to_string(c.nTick) + ":" + std::to_string(c.nMicros);
    add(changes);
    for (int i = 0; i < song.GetTracksNum(); ++i) {
        const TTrack& t = *song.GetTrack(i);
        add("track " + std::to_string(i) + " name " + t.GetName() + " instrument " + t.GetInstrument() +
            " channel " + std::to_string(t.GetChannel()) + " program " + std::to_string(t.GetProgram()) +
            " volume " + std::to_string(t.GetVolume()) + " bars " + std::to_string(t.GetBarsNum()));
        t.Print(&out);
        for (const std::string& e : Events(t))
            add("  " + e);
    }
    return out.lines;
}

[[noreturn]] void Fail(const char* what, const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    std::fprintf(stderr, "round trip: %s; first difference at line %zu of %zu / %zu:\n  read:    %s\n  again:   %s\n",
                 what, i, a.size(), b.size(), i < a.size() ? a[i].c_str() : "(none)",
                 i < b.size() ? b[i].c_str() : "(none)");
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    TSong first(0);
    TFuzzIO readFirst(&first);
    if (readFirst.Read(input) != TMidiFileIO::kOk)
        return 0; // only what the reader accepts has a round trip
    std::string written;
    if (!readFirst.Write(written)) {
        std::fprintf(stderr, "round trip: writing the song read failed\n");
        std::abort();
    }

    TSong second(0);
    TFuzzIO readSecond(&second);
    const int code = readSecond.Read(written);
    if (code != TMidiFileIO::kOk) {
        std::fprintf(stderr, "round trip: the written file is refused by the reader (code %d)\n", code);
        std::abort();
    }
    const std::vector<std::string> a = Describe(first), b = Describe(second);
    if (a != b)
        Fail("the song read back differs", a, b);

    std::string again;
    if (!readSecond.Write(again)) {
        std::fprintf(stderr, "round trip: writing the song read back failed\n");
        std::abort();
    }
    if (again != written) {
        std::size_t at = 0;
        while (at < again.size() && at < written.size() && again[at] == written[at])
            ++at;
        std::fprintf(stderr, "round trip: writing again gives other bytes (%zu, then %zu; first difference at byte %zu)\n",
                     written.size(), again.size(), at);
        std::abort();
    }
    return 0;
}
