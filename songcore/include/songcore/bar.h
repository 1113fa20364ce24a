#pragma once
// A bar of a track: the events that start in it (in time order), the notes of earlier bars
// still sounding in it (its unfinished list) and the list of its controller messages.
#include <cstdint>

#include "songcore/event.h"

class SONGCORE_API TBar : public TLink {
public:
    TBar(TTrack* track, TBar* prev = nullptr, TBar* next = nullptr);
    /// Empties the bar; the caller has already unlinked it from its track.
    ~TBar();
    TBar(const TBar&) = delete;
    /// Objects of the song model come from its block pool, not from a heap block each.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    TBar& operator=(const TBar&) = delete;

    TBar* Next() const { return static_cast<TBar*>(lpNext); }
    TBar* Prev() const { return static_cast<TBar*>(lpPrev); }
    TBar* Next(Ticks n) { return static_cast<TBar*>(TLink::Next(n)); }
    TBar* Prev(Ticks n) { return static_cast<TBar*>(TLink::Prev(n)); }
    TBar* Move(Ticks n) { return static_cast<TBar*>(TLink::Move(n)); }

    TTrack* GetTrack() const { return tpTrack; }
    /// This bar's length in ticks: the song's meter map gives it for the bar's place in the
    /// time line (a clipboard track keeps the lengths its bars were copied with).
    Ticks BarLength() const { return nLength; }
    /// The tick the bar starts at, counted from the track's start.
    Ticks BarStart() const { return nStart; }
    Ticks BarEnd() const { return nStart + nLength; }
    /// Ticks from this bar's start to the start of `other` (a bar of the same track; negative
    /// when it lies before this one).
    Ticks Distance(const TBar* other) const { return other->nStart - nStart; }
    /// How many later bars a span that ends `end` ticks after this bar's start reaches into
    /// (0 while end <= BarLength()): bars past the track's last one are counted at the lengths
    /// they would be made with.
    Ticks BarsReached(std::int64_t end) const;
    /// Ticks from this bar's start to the start of the bar n places after it (bars past the
    /// track's last one counted as BarsReached counts them).
    std::int64_t OffsetOfNext(Ticks n) const;
    /// The bar n places further on, creating bars at the end of the track when missing.
    TBar* MakeNext(Ticks n);

    TEvent* GetFirst() const { return epFirst; }
    TEventList* GetUnfinished() const { return elpUnfinished; }
    /// Only replaces the pointer.
    void SetUnfinished(TEventList* list) { elpUnfinished = list; }
    TEventList* GetCtrl() const { return elpCtrl; }
    bool HasNoEvent() const { return epFirst == nullptr; }
    bool HasNoCtrl() const { return elpCtrl == nullptr; }
    bool HasNoUnfinished() const { return elpUnfinished == nullptr; }
    /// Nothing starts and nothing sounds in the bar.
    bool IsEmpty() const { return HasNoUnfinished() && HasNoEvent(); }

    // Appending, used while a track is built in time order: no ordering checks.

    /// Links e after the last event; returns e.
    TEvent* AppEvent(TEvent* e);
    /// Appends a node for c to the controller list; returns the node.
    TEventList* AppCtrl(TCtrl* c);
    TNote* AppNewNote(Ticks start, Ticks duration, int pitch, int velocity);
    TCtrl* AppNewCtrl(Ticks start, unsigned char d1, unsigned char d2, unsigned char d3);
    /// Lists n as unfinished (as head when the list is empty, else after the head).
    TEventList* AddUnfinished(TNote* n);

    // Ordered insertion, used by editing.

    /// Links e into the chain in order; touches neither list and expands nothing.
    void PutEvent(TEvent* e);
    /// InsertNote for a note, InsertCtrl otherwise.
    void InsertEvent(TEvent* e);
    /// PutEvent and a node in the controller list at the matching place.
    void InsertCtrl(TCtrl* c);
    /// Inserts a note, merging it with same-pitch notes it overlaps or touches, and lists the
    /// result in the bars it reaches. n may be deleted: do not use it afterwards.
    void InsertNote(TNote* n);
    /// Inserts a duplicate of every event of this bar into dest with the full rules.
    void Merge(TBar* dest);
    /// Places a duplicate of every event of this bar into dest in start order (flat copy).
    void Duplicate(TBar* dest);

    /// The note of this pitch sounding at time (ticks from this bar's start, end inclusive).
    TNote* GetNote(Ticks time, int pitch);

    // Removal.

    TEvent* ClearEvent(TEvent* e);
    /// Removes a note that starts in this bar, with its entries in later bars; deletes it.
    TEvent* ClearNote(TNote* n);
    /// Removes a controller of this bar, with its controller-list node; deletes it.
    TEvent* ClearCtrl(TCtrl* c);
    void ClearCtrlFromList(TCtrl* c);
    void DeleteUnfinished(TNote* n);
    /// Unlinks and deletes node from the unfinished list; returns the head.
    TEventList* DeleteUnfinished(TEventList* node);
    /// Deletes every event without collapsing notes.
    void DeleteAllEvents();
    void DeleteAllUnfinished();
    /// Deletes the controller-list nodes (not the events).
    void DeleteAllCtrl();
    /// Empties the bar (events, controller list, unfinished list) without collapsing notes.
    void DeleteBar();

    /// Appends the bar's listing lines.
    void Print(TListBox* list) const;

    // Playback.

    /// Sends every controller of the controller list, in list order.
    void PlayCtrl();
    /// Prepares a start at offset t of this bar (absolute start nBarTime): sounding notes go
    /// into the sounding-note table, controllers up to t are sent. With save set, only notes
    /// that started before t are taken and nothing is sent. Returns the last event handled.
    TEvent* PlayUnfinished(Ticks nBarTime, Ticks t, bool save = false);

    TEvent* epFirst;
    TEvent* epLast;
    TEventList* elpUnfinished;
    TEventList* elpLast;
    TEventList* elpCtrl;
    TTrack* tpTrack;
    Ticks nStart = 0;  ///< set by the track (TTrack::StampBars) whenever its chain changes
    Ticks nLength = 0;  ///< 0 until the track stamps it

private:
    // Unlinks e from the chain, moving the first/last pointers off it.
    void UnlinkEvent(TEvent* e);
};
