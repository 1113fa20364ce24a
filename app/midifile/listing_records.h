#pragma once
// TListingRecords: the reader's listing kept compactly, for a list box that shows a few lines
// at a time. A frequent line (a note, a controller, a track separator) is one 8-byte record
// formatted only when Line() asks for it; any other line (names, tempi, errors, and every line
// given through AddString) is kept as text in a side table its record points into. Records
// live in blocks of a fixed size, so the store grows without ever copying what it holds; the
// blocks after the first ask the kernel for huge pages, so that where it grants them a long
// listing costs one page fault per 2 MiB.
// User-interface thread (or whichever one thread owns it).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/listbox.h"
#include "midifile/listing_kind.h"

class TListingRecords : public TListLines {
public:
    /// Records per block: 262144 records of 8 bytes, 2 MiB (a huge page).
    static constexpr int kBlockRecords = 1 << 18;

    TListingRecords();
    ~TListingRecords() override;
    TListingRecords(const TListingRecords&) = delete;
    TListingRecords& operator=(const TListingRecords&) = delete;

    /// Appends a line kept as text; returns its index, or -1 when the store is full.
    int AddString(const char* text) override;
    /// Appends a frequent line (e.kind must not be Text); returns its index, or -1 when full.
    int Append(const TListingEvent& e);

    int Count() const override { return count_; }
    std::string Line(int index) const override;
    void Clear() override;

    /// Bytes held by the records' blocks (the text table not included).
    std::size_t RecordBytes() const;

private:
    struct TRecord {
        std::uint32_t value;   // the delta time, or for a text line its index in texts_
        TListingKind kind;
        std::uint8_t status;
        std::uint8_t d1;
        std::uint8_t d2;
    };
    static_assert(sizeof(TRecord) == 8, "a listing record is 8 bytes");

    TRecord* Next();  // the place of a new record, or null when the store is full

    struct TFreeBlock {
        void operator()(TRecord* block) const noexcept;
    };
    using TBlock = std::unique_ptr<TRecord[], TFreeBlock>;
    static TBlock NewBlock(bool hugePages);

    std::vector<TBlock> blocks_;
    std::deque<std::string> texts_;
    int count_ = 0;
};
