/*
 * Keeps the listing as 8-byte records in blocks of kBlockRecords, each from aligned_alloc and
 * released with free through TFreeBlock. Next finds the slot for index count_, adding a block when
 * count_ reaches the end of the last one. AddString and Append fill that slot and only then
 * advance count_. Line reads a record back, returning its kept string or formatting the event
 * again.
 */
#include "midifile/listing_records.h"

#include <cstdlib>
#include <limits>
#include <new>
#include <sys/mman.h>

namespace {
// 262144 records times 8 bytes is 2 MiB, used as both the size and the alignment of each block.
constexpr std::size_t kBlockBytes = std::size_t(TListingRecords::kBlockRecords) * 8;
}

void TListingRecords::TFreeBlock::operator()(TRecord* block) const noexcept
{
    std::free(block);
}

TListingRecords::TBlock TListingRecords::NewBlock(bool hugePages)
{
    // On a 2 MiB boundary, so that the kernel can back it with one huge page. The first block
    // keeps small pages: a short listing holds only the pages it fills.
    void* memory = std::aligned_alloc(kBlockBytes, kBlockBytes);
    if (!memory)
        throw std::bad_alloc();
    if (hugePages)
        ::madvise(memory, kBlockBytes, MADV_HUGEPAGE); // refused where huge pages are off: fine
    return TBlock(static_cast<TRecord*>(memory));
}

TListingRecords::TListingRecords() = default;
TListingRecords::~TListingRecords() = default;

TListingRecords::TRecord* TListingRecords::Next()
{
    // count_ is an int index, so the store refuses the record that would overflow it.
    if (count_ == std::numeric_limits<int>::max())
        return nullptr;
    const auto block = static_cast<std::size_t>(count_ / kBlockRecords);
    if (block == blocks_.size())
        blocks_.push_back(NewBlock(!blocks_.empty()));
    // For example, index 262145 falls in block 1, slot 1.
    return &blocks_[block][static_cast<std::size_t>(count_ % kBlockRecords)];
}

int TListingRecords::AddString(const char* text)
{
    TRecord* r = Next();
    // A text's index must fit the record's 32-bit value field.
    if (!r || texts_.size() >= std::numeric_limits<std::uint32_t>::max())
        return -1;
    texts_.emplace_back(text ? text : "");
    *r = TRecord{static_cast<std::uint32_t>(texts_.size() - 1), TListingKind::Text, 0, 0, 0};
    return count_++;
}

int TListingRecords::Append(const TListingEvent& e)
{
    if (e.kind == TListingKind::Text)
        return -1;
    TRecord* r = Next();
    if (!r)
        return -1;
    *r = TRecord{e.delta, e.kind, e.status, e.d1, e.d2};
    return count_++;
}

std::string TListingRecords::Line(int index) const
{
    if (index < 0 || index >= count_)
        return {};
    const TRecord& r = blocks_[static_cast<std::size_t>(index / kBlockRecords)][static_cast<std::size_t>(index % kBlockRecords)];
    if (r.kind == TListingKind::Text)
        return texts_[r.value];
    TListLine line;
    FormatListingEvent(line, TListingEvent{r.kind, r.value, r.status, r.d1, r.d2});
    return line.Str();
}

void TListingRecords::Clear()
{
    blocks_.clear();
    // shrink_to_fit also releases the vector's own storage, not just the blocks.
    blocks_.shrink_to_fit();
    texts_.clear();
    texts_.shrink_to_fit();
    count_ = 0;
}

std::size_t TListingRecords::RecordBytes() const
{
    return blocks_.size() * kBlockRecords * sizeof(TRecord);
}
