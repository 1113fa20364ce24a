// Fuzz target: ReadStream on arbitrary bytes. Every input must be read without a crash, an
// out-of-bounds access, undefined behaviour, a leak or a hang, and must leave a sound song.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "midifile/midifile_io.h"
#include "model_check.h"

namespace {

// Takes each line the reader lists and touches every byte of it.
class TCheckingList : public TListBox {
public:
    int AddString(const char* text) override
    {
        total_ += std::strlen(text);
        return 0;
    }

private:
    std::size_t total_ = 0;
};

class TFuzzIO : public TMidiFileIO {
public:
    // A small model budget keeps each run short; the budget logic is the same at any size.
    explicit TFuzzIO(TSong* song) : song_(song) { BudgetFloor = 1 << 8; }
    TSong* Song() override { return song_; }

private:
    TSong* song_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // fmemopen refuses an empty buffer; an empty input reads like a one-byte one anyway.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.empty())
        bytes.push_back('\0');
    std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!stream)
        return 0;
    // The stream's own buffer would be a fresh 8 KB allocation every run.
    static char buffer[4096];
    std::setvbuf(stream, buffer, _IOFBF, sizeof buffer);
    TSong song(0);
    TFuzzIO io(&song);
    TCheckingList list;
    const int code = io.ReadStream(stream, &list);
    // A track cut by the model budget refuses the file (kTrackCut): the small budget above makes
    // that frequent here.
    const bool refusedWhole = code == TMidiFileIO::kTooLong || code == TMidiFileIO::kTrackCut;
    if (code != TMidiFileIO::kOk && code != TMidiFileIO::kNoHeader && code != TMidiFileIO::kNotFormat1 && !refusedWhole)
        std::abort();
    if (code == TMidiFileIO::kOk || refusedWhole) {
        const std::string problems = ModelProblems(song);
        if (!problems.empty()) {
            std::fprintf(stderr, "model problems: %s\n", problems.c_str());
            std::abort();
        }
    }
    if (code == TMidiFileIO::kOk) {
        // A song that is read holds its length in its ticks: the end of its last bar in the
        // meter map (bars after a meter change have their own length).
        const TMeterMap& map = song.MeterMap();
        const auto endOf = [&map](Ticks bars) { return bars > 0 ? map.Bar(static_cast<std::int32_t>(bars - 1)).End() : Ticks(0); };
        bool sound = song.GetLength() == endOf(song.GetBarsNum());
        for (int i = 0; i < song.GetTracksNum(); ++i)
            sound = sound && song.GetTrack(i)->TrackLength() == endOf(song.GetTrack(i)->GetBarsNum());
        if (!sound) {
            std::fprintf(stderr, "length does not fit: %d bars end at %lld, the song says %lld\n", song.GetBarsNum(),
                         static_cast<long long>(endOf(song.GetBarsNum())), static_cast<long long>(song.GetLength()));
            std::abort();
        }
    }
    return 0;
}
