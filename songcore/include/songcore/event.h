#pragma once
// Timed items held in bars (notes and controller messages), the track start marker, the
// "never" sentinel, and the pointer-list node that refers to events without owning them.
#include <cstddef>
#include <cstdint>

#include "songcore/link.h"

class TBar;
class TTrack;
class TListBox;

/// Type codes returned by TEvent::GetType.
namespace EventType {
constexpr int Ctrl = 1;
constexpr int Note = 2;
constexpr int InitTrack = 3;
constexpr int Raw = 4; ///< a kept system-exclusive or meta event (TRawEvent)
} // namespace EventType

class SONGCORE_API TEvent : public TLink {
public:
    explicit TEvent(Ticks start) : nStart(start), nRealStart(0), bpBar(nullptr) {}
    virtual ~TEvent();
    /// Objects of the song model come from its block pool, not from a heap block each.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    TEvent* Next() const { return static_cast<TEvent*>(lpNext); }
    TEvent* Prev() const { return static_cast<TEvent*>(lpPrev); }
    /// The chain walks of TLink, typed: n steps on, null when the walk runs off the chain.
    TEvent* Next(Ticks n) { return static_cast<TEvent*>(TLink::Next(n)); }
    TEvent* Prev(Ticks n) { return static_cast<TEvent*>(TLink::Prev(n)); }
    TEvent* Move(Ticks n) { return static_cast<TEvent*>(TLink::Move(n)); }

    Ticks GetStart() const { return nStart; }
    void SetStart(Ticks start) { nStart = start; }
    TBar* GetBar() const { return bpBar; }
    void SetBar(TBar* bar) { bpBar = bar; }

    /// Absolute start in ticks; meaningful only while a track is built or played.
    virtual Ticks GetRealStart() const { return nRealStart; }
    /// nRealStart = base + nStart, base being the absolute start of the holding bar.
    Ticks SetRealStart(Ticks base);
    /// The track of the holding bar, null when the event is not in a bar.
    virtual TTrack* GetTrack() const;
    virtual int GetType() const = 0;
    /// Appends this event's listing line.
    virtual void Print(TListBox* list) const = 0;

    /// True when this starts earlier, or at the same tick and this is not a note (controllers
    /// and kept events come before the notes of their tick, in the order they were put there).
    bool Before(const TEvent* other) const;
    /// The same rule on absolute starts (the sentinel compares as never).
    bool RealBefore(const TEvent* other) const;
    /// A new unlinked copy of the musical content (no bar, no real times).
    virtual TEvent* Duplicate() const = 0;
    /// Sends the event to the playing song's output (nothing for a plain event). Timer step.
    virtual void PlayOn();

    // The two tick fields side by side: no padding between the links and the bar pointer.
    Ticks nStart;
    Ticks nRealStart;
    TBar* bpBar;
};

class SONGCORE_API TNote : public TEvent {
public:
    /// nRelease value of a note ended by a note-on of velocity 0 (written back that way).
    static constexpr int kOffByNoteOn = 0xFF;

    TNote(Ticks start, Ticks duration, int pitch, int velocity, int release = kOffByNoteOn, int channel = 0)
        : TEvent(start), nDuration(duration), nRealEnd(0), nPitch(static_cast<std::uint8_t>(pitch)),
          nVelocity(static_cast<std::uint8_t>(velocity)), nRelease(static_cast<std::uint8_t>(release)),
          nChannel(static_cast<std::uint8_t>(channel)), nTranspose(0) {}

    int GetPitch() const { return nPitch; }
    int GetVelocity() const { return nVelocity; }
    /// The note-off's velocity (0 .. 127), or kOffByNoteOn.
    int GetRelease() const { return nRelease; }
    /// The note's own channel (1 .. 16), or 0: the track's channel.
    int GetChannel() const { return nChannel; }
    Ticks GetDuration() const { return nDuration; }
    /// End counted from the start of the note's own bar (may pass the bar line).
    Ticks GetEnd() const { return nStart + nDuration; }
    virtual Ticks GetRealEnd() const { return nRealEnd; }
    /// nRealEnd = nRealStart + nDuration.
    Ticks SetRealEnd() { return nRealEnd = nRealStart + nDuration; }
    int GetType() const override { return EventType::Note; }
    void Print(TListBox* list) const override;
    TEvent* Duplicate() const override;

    // The cross-bar representation: a note that sounds past its bar line is listed in the
    // unfinished list of every later bar it reaches.

    /// Number of bars after its own that the note reaches into (a note ending exactly on a
    /// bar line does not reach into the next bar).
    Ticks GetBarsExtended() const;
    /// The end counted from the start of the note's last bar.
    Ticks GetEndEx() const;
    /// The end counted from the start of bar.
    Ticks GetEndEx(const TBar* bar) const;
    /// Lists the note in every extension bar after bar (creating bars at the track's end when
    /// missing). Returns the gap from the note's bar to bar.
    Ticks Expand(TBar* bar);
    Ticks Expand();
    /// Expand(bar) for a caller that knows the gap from the note's bar to bar (saves the walk).
    void ExpandFrom(TBar* bar, Ticks gap);
    /// Takes the note off the unfinished lists of the bars after bar. Returns the gap.
    Ticks Collapse(TBar* bar);
    Ticks Collapse();
    /// The duration setters only expand: use them on notes that are listed nowhere yet.
    void SetDuration(Ticks duration);
    void SetEnd(Ticks end);
    /// Sets the end counted from the start of bar.
    void SetEndEx(TBar* bar, Ticks end);
    /// Ends a note appended with duration 0 at absolute time t; returns the duration.
    Ticks InsertNoteOff(Ticks t);
    /// Note-on with the track's volume and transposition (kept in nTranspose) on the note's own
    /// channel, else the track's (kept in nChannelOn). Timer step.
    void PlayOn() override;
    /// Note-off for the key and channel PlayOn switched on, whatever the track's transposition
    /// and channel are now. Timer step.
    void PlayOff();

    // Thread contract during play: the musical fields (nStart, nDuration, nPitch, nVelocity,
    // bpBar) do not change while the song plays (editing waits for the stop), so the program
    // may read them from a PM_NOTE payload. The real times, nTranspose and nChannelOn belong to
    // the timer step: it rewrites them at every repetition of a looping track, so the program
    // never reads them from a PM_NOTE payload (the bar comes in the message's wParam).
    // The small fields are 8 or 16 bits wide: a song of millions of notes holds one TNote per
    // note, and the note stays 56 bytes.
    Ticks nDuration;
    Ticks nRealEnd;
    std::uint8_t nPitch;
    std::uint8_t nVelocity;
    std::uint8_t nRelease; ///< note-off velocity 0 .. 127, or kOffByNoteOn
    std::uint8_t nChannel; ///< own channel 1 .. 16, or 0: the track's (cleared by TTrack::SetChannel)
    /// Where the note-off stood among the events of its tick in the file (0: first); the
    /// writer puts it back there. 0 for notes made here.
    std::uint16_t nOffPlace = 0;
    std::int8_t nTranspose; ///< the transposition of the note-on (limited to -128 .. 127)
    std::uint8_t nChannelOn = 0; ///< the channel (1 .. 16) the note was switched on with; 0: never on
};

/// Any channel message other than note on/off. d1 is the status byte with channel bits zero.
class SONGCORE_API TCtrl : public TEvent {
public:
    TCtrl(Ticks start, unsigned char status, unsigned char data1, unsigned char data2, int channel = 0)
        : TEvent(start), d1(status), d2(data1), d3(data2), nChannel(static_cast<unsigned char>(channel)) {}

    /// The message's own channel (1 .. 16), or 0: the track's channel.
    int GetChannel() const { return nChannel; }
    unsigned char Getd1() const { return d1; }
    unsigned char Getd2() const { return d2; }
    unsigned char Getd3() const { return d3; }
    int GetType() const override { return EventType::Ctrl; }
    void Print(TListBox* list) const override;
    TEvent* Duplicate() const override;
    /// Sends the message on its own channel, else the track's. Timer step (or SetUpPlay).
    void PlayOn() override;

    unsigned char d1;
    unsigned char d2;
    unsigned char d3;
    unsigned char nChannel; ///< own channel 1 .. 16, or 0: the track's (cleared by TTrack::SetChannel)
};

/// An event of a file the song keeps as its bytes: a system-exclusive message (F0 or F7 form)
/// or a meta event other than tempo, time signature and end of track. It sits in its bar's
/// chain like a controller (not in the controller list) and is written back byte for byte.
/// The bytes live in a heap block of their own (any length), so the note does not grow.
class SONGCORE_API TRawEvent : public TEvent {
public:
    /// status: 0xF0, 0xF7 or 0xFF; type: the meta type (0 for the others); data: the bytes
    /// after the length (copied).
    TRawEvent(Ticks start, unsigned char status, unsigned char type, const unsigned char* data, std::uint32_t length);
    ~TRawEvent() override;
    TRawEvent(const TRawEvent&) = delete;
    TRawEvent& operator=(const TRawEvent&) = delete;

    int GetStatus() const { return nStatus; }
    int GetMetaType() const { return nMetaType; }
    bool IsMeta() const { return nStatus == 0xFF; }
    bool IsSysEx() const { return nStatus == 0xF0 || nStatus == 0xF7; }
    const unsigned char* GetData() const { return pData + 1; }
    std::uint32_t GetLength() const { return nLength; }
    /// Replaces the data with a copy of data. Program thread, not while playing.
    void SetData(const unsigned char* data, std::uint32_t length);
    int GetType() const override { return EventType::Raw; }
    void Print(TListBox* list) const override;
    TEvent* Duplicate() const override;
    /// Sends a system-exclusive message (F0 form: F0 and its data; F7 form: its data as they
    /// are, when they form a whole message); meta events send nothing. Timer step.
    void PlayOn() override;

    /// Data longer than this are shown shortened in the listings (never in the file).
    static constexpr std::uint32_t kShownBytes = 40;

private:
    unsigned char* pData; ///< the status (F0, F7) or meta type, then the data
    std::uint32_t nLength; ///< bytes of data (the byte in front not counted)
    unsigned char nStatus;
    unsigned char nMetaType;
};

/// A track's start marker; owned by the track, never in a bar's chain.
class SONGCORE_API TInitTrack : public TEvent {
public:
    explicit TInitTrack(TTrack* track) : TEvent(0), tpTrack(track) {}

    TTrack* GetTrack() const override { return tpTrack; }
    int GetType() const override { return EventType::InitTrack; }
    void Print(TListBox* list) const override;
    TEvent* Duplicate() const override;
    /// The start of its track (TTrack::PlayOn).
    void PlayOn() override;

    TTrack* tpTrack;
};

/// The song's "never" sentinel: starts and ends after everything.
class SONGCORE_API TLatestTime : public TNote {
public:
    TLatestTime() : TNote(0, 0, 0, 0) {}

    Ticks GetRealStart() const override { return kNeverTicks; }
    Ticks GetRealEnd() const override { return kNeverTicks; }
    /// The sentinel sends nothing.
    void PlayOn() override {}
};

/// A node of a list of pointers to events; never owns the event.
class SONGCORE_API TEventList : public TLink {
public:
    explicit TEventList(TEvent* event, TEventList* prev = nullptr, TEventList* next = nullptr)
        : TLink(prev, next), epEvent(event) {}
    /// Objects of the song model come from its block pool, not from a heap block each.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    TEventList* Next() const { return static_cast<TEventList*>(lpNext); }
    TEventList* Prev() const { return static_cast<TEventList*>(lpPrev); }
    /// The chain walks of TLink, typed: n steps on, null when the walk runs off the chain.
    TEventList* Next(Ticks n) { return static_cast<TEventList*>(TLink::Next(n)); }
    TEventList* Prev(Ticks n) { return static_cast<TEventList*>(TLink::Prev(n)); }
    TEventList* Move(Ticks n) { return static_cast<TEventList*>(TLink::Move(n)); }

    TEvent* GetEvent() const { return epEvent; }
    /// Creates a node for e directly after this node; returns it.
    TEventList* AddEvent(TEvent* e);
    /// The first node from this one on that refers to e, or null.
    TEventList* FindEvent(const TEvent* e);
    /// TNote::Expand(bar) for every note listed from this node to the end.
    void Expand(TBar* bar);
    /// TNote::Collapse(bar) for every note listed from this node to the end.
    void Collapse(TBar* bar);
    /// Appends the node's line and then the event's line.
    void Print(TListBox* list) const;

    TEvent* epEvent;
};

/// Deletes every node of the list that starts at head (not the events).
SONGCORE_API void DeleteEventList(TEventList* head);
