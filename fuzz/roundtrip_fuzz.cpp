// Fuzz target: the round trip as a property. Any input the reader accepts is written and read
// again: the second song must be the first event for event (the song's fields, each track's
// fields, its whole listing and its events with their velocities), and writing the second song
// must give the first write's bytes exactly. A difference prints the first line that differs
// and aborts, so that libFuzzer keeps the input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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
    // The budget grows with the size of the file read. The song read back gets twice the first
    // read's budget, whatever the size of the written file: the tempo and meter events of any
    // track come back in the first track, whose bars then reach them too (the track they came
    // from keeps its bars where it is the last).
    explicit TFuzzIO(TSong* song, std::size_t more = 0) : song_(song) { BudgetFloor = (1 << 8) + std::int64_t(more); }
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

// A line of a list's links ("3 -> 3"): the numbers the listing gives its nodes and events in
// the order it prints them, not what they are (one event more or less renumbers the rest).
bool IsLink(const std::string& line)
{
    const std::size_t arrow = line.find(" -> ");
    return arrow != std::string::npos && arrow > 0 &&
           line.find_first_not_of("0123456789abcdef -> ") == std::string::npos;
}

bool IsSeparator(const std::string& line)
{
    return !line.empty() && (line[0] == '+' || line[0] == '-' || line[0] == '%');
}

// A track's listing as a round trip must keep it. The notes sounding into a bar (its unfinished
// list) are a set: their order in the list follows the order their note-offs were read in,
// which a file may give in any order at one tick (notes left sounding end in pitch order, the
// writer's note-offs in note-on order). dropName: the track had no name event, and the writer
// gave it one (its starting events then begin with it): that name is left out.
std::vector<std::string> Canonical(const std::vector<std::string>& in, bool dropName)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < in.size();) {
        const std::string& head = in[i];
        if (head != "UNFINISHED NOTES" && head != "TRACK Ctrl") {
            if (!IsLink(head))
                out.push_back(head);
            ++i;
            continue;
        }
        std::vector<std::string> entries;
        std::size_t j = i + 1;
        for (; j < in.size() && !IsSeparator(in[j]); ++j)
            if (!IsLink(in[j]))
                entries.push_back(in[j]);
        if (head == "UNFINISHED NOTES")
            std::sort(entries.begin(), entries.end());
        else if (dropName && !entries.empty() && entries[0].rfind("Meta: 0 ff03 ", 0) == 0)
            entries.erase(entries.begin());
        out.push_back(entries.empty() ? "NO TRACK Ctrl" : head);
        out.insert(out.end(), entries.begin(), entries.end());
        i = j;
    }
    return out;
}

// The song as lines: what a round trip must keep. read: the song first read, when this is the
// song read back (its tracks that had no name may have gained an empty one).
std::vector<std::string> Describe(const TSong& song, const TSong* read = nullptr)
{
    TLines out;
    auto add = [&out](const std::string& line) { out.AddString(line.c_str()); };
    // A song without tracks has no track chunk to hold its tempo (a file in SMPTE time gives
    // its song a tempo of its own): its tempo is not compared.
    const std::string tempo = song.GetTracksNum() > 0 ? std::to_string(song.GetTempoMicros()) : "-";
    add("format " + std::to_string(song.GetFormat()) + " division " + std::to_string(song.GetDivision()) +
        " meter " + std::to_string(song.GetMeterUp()) + "/" + std::to_string(song.GetMeterDown()) + " tempo " +
        tempo + " bars " + std::to_string(song.GetBarsNum()) + " length " + std::to_string(song.GetLength()));
    add(std::string("name ") + song.GetName());
    add(std::string("notice ") + song.GetCopyWrite());
    std::string changes = "tempo changes";
    for (const TTempoChange& c : song.GetTempoChanges())
        changes += " " + std::to_string(c.nTick) + ":" + std::to_string(c.nMicros);
    add(changes);
    changes = "meter changes";
    for (const TMeterChange& c : song.GetMeterChanges())
        changes += " " + std::to_string(c.nTick) + ":" + std::to_string(c.meter.nNumerator) + "/" +
                   std::to_string(c.meter.nDenominator);
    add(changes);
    for (int i = 0; i < song.GetTracksNum(); ++i) {
        const TTrack& t = *song.GetTrack(i);
        add("track " + std::to_string(i) + " name " + t.GetName() + " instrument " + t.GetInstrument() +
            " channel " + std::to_string(t.GetChannel()) + " program " + std::to_string(t.GetProgram()) +
            " volume " + std::to_string(t.GetVolume()) + " bars " + std::to_string(t.GetBarsNum()));
        const bool dropName = read && i > 0 && i < read->GetTracksNum() && !read->GetTrack(i)->FindKeptMeta(0x03);
        TLines listing;
        t.Print(&listing);
        for (const std::string& line : Canonical(listing.lines, dropName))
            add(line);
        std::vector<std::string> events = Events(t);
        if (dropName && !events.empty() && events[0].rfind("K 0 ff03 ", 0) == 0)
            events.erase(events.begin());
        for (const std::string& e : events)
            add("  " + e);
    }
    return out.lines;
}

// An empty sequencer-specific event: what the writer puts where a track's events lie further
// apart than a delta time can say (events of the file between them went to the song's maps or
// were dropped). "Meta: T ff7f 0:" in the listing, "K T ff7f 0" among the events.
bool IsBridge(const std::string& line)
{
    const bool listed = line.rfind("Meta: ", 0) == 0 && line.size() > 12 && line.compare(line.size() - 8, 8, " ff7f 0:") == 0;
    const bool event = line.rfind("  K ", 0) == 0 && line.size() > 10 && line.compare(line.size() - 7, 7, " ff7f 0") == 0;
    return listed || event;
}

// The song read back without the bridges the writer added (those the first song does not
// have): a bar that held only bridges lists no events again.
std::vector<std::string> WithoutBridges(const std::vector<std::string>& first, const std::vector<std::string>& again)
{
    std::map<std::string, int> had;
    for (const std::string& line : first)
        if (IsBridge(line))
            ++had[line];
    std::vector<std::string> out;
    for (const std::string& line : again) {
        if (IsBridge(line) && had[line]-- <= 0)
            continue;
        out.push_back(line);
    }
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == "BAR EVENTS" && IsSeparator(out[i + 1]))
            out[i] = "NO NEW EVENTS ";
    return out;
}

[[noreturn]] void Fail(const char* what, const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    std::fprintf(stderr, "round trip: %s; first difference at line %zu of %zu / %zu:\n  read:    %s\n  again:   %s\n",
                 what, i, a.size(), b.size(), i < a.size() ? a[i].c_str() : "(none)",
                 i < b.size() ? b[i].c_str() : "(none)");
    // Some lines around it, to see where in the song it is.
    for (std::size_t j = i > 6 ? i - 6 : 0; j < i + 6 && (j < a.size() || j < b.size()); ++j)
        std::fprintf(stderr, "  %4zu %-40s | %s\n", j, j < a.size() ? a[j].c_str() : "", j < b.size() ? b[j].c_str() : "");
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
    TFuzzIO readSecond(&second, (1 << 8) + 2 * input.size());
    const int code = readSecond.Read(written);
    if (code != TMidiFileIO::kOk) {
        std::fprintf(stderr, "round trip: the written file is refused by the reader (code %d)\n", code);
        std::abort();
    }
    const std::vector<std::string> a = Describe(first), b = WithoutBridges(a, Describe(second, &first));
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
