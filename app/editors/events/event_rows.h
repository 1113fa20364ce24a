#pragma once
// TEventRows: the events of one track as numbered rows, in the track's order (its starting
// events, then bar after bar), all of them or only the kinds let through. It keeps nothing per
// row: the number of rows, a cursor (the last row found and where its event lies) and at most
// kAnchors places of rows spread evenly over the list (set while the rows are counted), from
// the nearest of which, or of the last row, the row asked for is reached by walking the bars'
// chains. Rows near the last one asked for (scrolling) cost a step each; a jump at most a
// walk of 1/(2 x kAnchors) of the rows. Program thread; the track must not change between
// Refresh and the next use (an edit calls Refresh after it).
#include <array>
#include <cstddef>
#include <cstdint>

#include "songcore/track_events.h"

class TTrack;

/// Which kinds a list shows: bit k for TEventKind k.
using TKindFilter = std::uint32_t;
inline constexpr TKindFilter kEveryKind = (1u << kEventKinds) - 1;
inline constexpr TKindFilter KindBit(TEventKind kind)
{
    return 1u << static_cast<unsigned>(kind);
}

class TEventRows {
public:
    explicit TEventRows(const TTrack* track = nullptr, TKindFilter filter = kEveryKind);

    void SetTrack(const TTrack* track);
    const TTrack* Track() const { return track_; }
    void SetFilter(TKindFilter filter);
    TKindFilter Filter() const { return filter_; }
    /// Counts the rows again and forgets the cursor: the track changed.
    void Refresh();
    std::size_t Count() const { return count_; }
    /// The event of row `row` and its start; empty past the last row.
    TEventAt At(std::size_t row);
    /// The first row at or after tick (Count() when none): walks from the nearest known row.
    std::size_t RowAtTick(Ticks tick);
    /// The row of event e (Count() when e is not shown): walks the rows.
    std::size_t RowOf(const TEvent* e);

private:
    // Where an event lies: in the starting list (node) or in a bar whose start is base.
    struct TPlace {
        TEventList* node = nullptr;
        TBar* bar = nullptr;
        TEvent* event = nullptr;
        Ticks base = 0;
        TEvent* Event() const { return node ? node->GetEvent() : event; }
        Ticks Start() const { return node ? 0 : base + event->GetStart(); }
        explicit operator bool() const { return node || event; }
    };
    bool Shown(const TPlace& p) const;
    // The next and previous event of the track, whatever its kind; empty past either end.
    TPlace Next(TPlace p) const;
    TPlace Prev(TPlace p) const;
    TPlace FirstShown() const;
    TPlace LastShown() const;
    TPlace StepShown(TPlace p, bool forward) const;

    // Keeps the place of row `row` as an anchor when it falls on the anchors' stride.
    void Anchor(const TPlace& p, std::size_t row);

public:
    static constexpr std::size_t kAnchors = 64;

private:
    const TTrack* track_ = nullptr;
    std::array<TPlace, kAnchors> anchors_{};
    std::size_t anchorCount_ = 0;
    std::size_t stride_ = 1; // anchor k is row k * stride_
    TKindFilter filter_ = kEveryKind;
    std::size_t count_ = 0;
    Ticks lastBase_ = 0; // the start of the track's last bar
    std::size_t cursorRow_ = 0;
    TPlace cursor_;      // the place of row cursorRow_, when set
};
