#pragma once
// A track: a chain of equal-length bars plus what the player needs to send it to a MIDI
// channel, the append path that builds it in time order, the display cursors of the windows,
// and the bar-range edits.
#include <atomic>

#include "songcore/bar.h"

class TSong;

class SONGCORE_API TTrack {
public:
    /// Capacity of the name buffers, terminator included (51 characters of text).
    static constexpr int kNameSize = 52;

    explicit TTrack(TSong* song);
    ~TTrack();
    TTrack(const TTrack&) = delete;
    TTrack& operator=(const TTrack&) = delete;

    // Properties.
    //
    // Safe to change from the program's thread while the song plays (heard from the track's
    // next event on; a sounding note is switched off with the key and channel it was switched
    // on with, so none hangs): SetMute, SetLoop, SetTranspose, SetVolume, SetChannel and
    // SetProgram (the program change goes out at the next beat). Everything else here (name,
    // instrument, bars, starting controllers) is changed only while the song does not play.

    /// Copies the name in, cut to 51 characters. A name that differs from the one shown also
    /// replaces the data of the track's kept name event (FF 03) when it has one, whole; on the
    /// first track of a song it is the song's title too (TSong::SetName). A name equal to the
    /// one shown changes nothing, so the file's whole bytes stay.
    void SetName(const char* name);
    /// Copies the name out into a buffer of kNameSize characters.
    void GetName(char* name) const;
    const char* GetName() const { return acName; }
    /// The same rule as SetName, with the kept instrument event (FF 04).
    void SetInstrument(const char* name);
    void GetInstrument(char* name) const;
    const char* GetInstrument() const { return acInstrument; }
    void SetMute(int mute) { Mute = mute; }
    int GetMute() const { return Mute; }
    void SetLoop(int loop) { Loop = loop; }
    int GetLoop() const { return Loop; }
    void SetTranspose(int semitones) { nTranspose = semitones; }
    int GetTranspose() const { return nTranspose; }
    /// Sets the channel (1 .. 16); other values are refused and return false. A new channel
    /// moves every channel message of the track to it (own channels are cleared). While the
    /// song plays, a track with messages on channels of their own keeps its channel (false):
    /// the timer step reads those messages.
    bool SetChannel(int channel);
    /// Whether a channel message of the track has a channel of its own. Walks the track.
    bool HasOwnChannels() const;
    int GetChannel() const { return nChannel; }
    void SetVolume(int volume) { nVolume = volume; }
    /// The volume playback uses: 0 when muted or when another track is solo.
    int GetVolume() const;
    /// The volume as set, whatever mute and solo say.
    int GetOwnVolume() const { return nVolume; }
    /// Sets the program of the track's channel (shared by every track on that channel), as
    /// given by the musician (TSong::SetChannelProgram).
    void SetProgram(int program);
    int GetProgram() const;
    /// The musician gave the track's channel a program: it is sent at the track's start after
    /// its starting events, and saved. A track read from a file keeps the file's program
    /// changes as events and, until then, none other is sent or written for it.
    bool HasOwnProgram() const;
    /// The first kept meta event of this type: the starting events first, then the bars.
    TRawEvent* FindKeptMeta(int type) const;
    /// The song's transposition plus the track's own.
    int GetTotTranspose() const;
    void SetNoteWindow(void* window) { NoteWindow = window; }
    void* GetNoteWindow() const { return NoteWindow; }
    TSong* GetSong() const { return spSong; }
    TInitTrack* GetInitTrack() const { return itpInitTrack; }

    TBar* GetFirst() const { return bpFirst; }
    TBar* GetLast() const { return bpLast; }
    Ticks GetBarsNum() const { return nBars; }
    /// The ticks the track's bars cover (the end of its last bar).
    Ticks TrackLength() const { return bpLast ? bpLast->BarEnd() : 0; }
    /// The bars of a track of the song take their lengths from the song's meter map, bar i
    /// being the map's bar i. A track that holds copied bars (the clipboard: Copy sets it) keeps
    /// the length each bar was copied with instead.
    bool HasOwnBars() const { return bOwnBars; }
    /// Sets every bar's start and length from `from` (null: the first bar) to the last, from
    /// the song's meter map or, for a track with bars of its own, from the bars themselves (a
    /// new bar there takes the length of the bar before it). Called by every change of the
    /// chain, and by the song for all its tracks when its meter map changes.
    void StampBars(TBar* from = nullptr);
    /// TBar::BarsReached and TBar::OffsetOfNext for a span leaving bar `bar` of this track.
    Ticks BarsReachedFrom(const TBar* bar, std::int64_t end) const;
    std::int64_t OffsetOfNextFrom(const TBar* bar, Ticks n) const;
    Ticks GetTime() const { return nTime; }
    /// The starting controllers (and kept events of tick 0), sent at every start of the track.
    TEventList* GetCtrl() const { return elpCtrl; }

    // The bar chain.

    /// A new, unattached chain of n bars of this track; null when n < 1.
    TBar* MakeBarsList(Ticks n);
    /// Creates n bars between before and after (null before: in front; null after: at the
    /// end). Returns the last new bar, or when n is 0 after if given, else before.
    TBar* InsertBetween(TBar* before, TBar* after, Ticks n);
    /// The bar n places after bar, creating bars at the end for the part past the last bar.
    TBar* MakeNext(TBar* bar, Ticks n);
    /// Detaches first .. last (null: the first / last bar) into a chain of their own.
    TLink* Break(TBar* first, TBar* last);
    /// Detaches first .. last and destroys them (without collapsing their notes).
    void DeleteBars(TBar* first, TBar* last);
    void DeleteAllBars() { DeleteBars(nullptr, nullptr); }
    /// Removes the run of empty bars at the end of the track.
    void DeleteEmptyEnd();
    /// Deletes the starting controllers.
    void DeleteAllCtrl();
    void DeleteTrack();

    // The append path: builds the track in time order from nothing (a file or a recording).

    /// Moves the append clock forward by delta ticks, creating bars as needed. Returns false,
    /// changing nothing, for a move outside the append path (a negative delta, a clock that
    /// would overflow, or a track whose last bar is not the append bar).
    bool Advance(Ticks delta);
    /// A note with duration 0 at the clock after delta (channel: its own, 0 for the track's);
    /// null when Advance refused.
    TNote* AppNewNote(Ticks delta, int pitch, int velocity, int channel = 0);
    /// Ends note at the clock after delta with the note-off's release velocity (or
    /// TNote::kOffByNoteOn) and lists it in the bars it reaches; returns note, or null when
    /// Advance refused (the note is left as it was).
    TNote* InsertNoteOff(Ticks delta, TNote* note, int release = TNote::kOffByNoteOn);
    /// A controller at the clock after delta. At the very start (clock and delta 0, and no
    /// note at tick 0 yet) it becomes a starting controller instead. Returns it, or null
    /// when Advance refused.
    TCtrl* AppNewCtrl(Ticks delta, unsigned char d1, unsigned char d2, unsigned char d3, int channel = 0);
    /// A starting controller at the end of the list, so they are sent and saved in the order
    /// they came (an RPN sequence 101, 100, 6, 38 only works in its own order). A program
    /// change also sets its channel's program (as the windows show it).
    TCtrl* AppStartingCtrl(Ticks time, unsigned char d1, unsigned char d2, unsigned char d3, int channel = 0);
    /// A kept event (system exclusive or meta) at the clock after delta: at the very start it
    /// joins the starting events (so that it keeps its place among the controllers of tick 0),
    /// else the chain of its bar. Takes e; returns it, or null (e deleted) when Advance refused.
    TRawEvent* AppNewRaw(Ticks delta, TRawEvent* e);
    /// Appends e to the starting events (a controller or a kept event). Takes e.
    void AppStartingEvent(TEvent* e);
    /// Takes e off the starting events (the event itself is left alone). False when e is not
    /// one of them.
    bool TakeStartingEvent(const TEvent* e);

    // Display cursors of the bar and note windows.

    TBar* GetBarDisplay() const { return bpCurrentBarDisplay; }
    TBar* GetNoteDisplay() const { return bpCurrentNoteDisplay; }
    Ticks GetBarDisplayNum() const { return nBarDisplay; }
    Ticks GetNoteDisplayNum() const { return nNoteDisplay; }
    /// Points the bar window's cursor at bar n (1-based); null when n is past the last bar.
    void MoveBarDisplay(Ticks n);
    void MoveNoteDisplay(Ticks n);

    // Bar-range edits.

    /// Removes every event of first .. last (both given); the bars stay.
    void ClearBars(TBar* first, TBar* last);
    /// Detaches the unfinished lists at both edges of first .. last (see the source).
    void BreakUnf(TBar* first, TBar* last, TEventList*& into, TEventList*& out);
    /// Deletes first .. last (null: from the first / to the last bar) and re-spreads the notes
    /// that sounded into the range from before it.
    void RemoveBars(TBar* first, TBar* last);
    /// Inserts n empty bars in front of before (null: at the end).
    void InsertEmpty(TBar* before, Ticks n);
    /// Called on a new, empty clipboard: flat copies of n bars from from on (n is cut to the
    /// bars available).
    void Copy(TBar* from, Ticks n);
    /// Copy, then removes those bars from their track.
    void Cut(TBar* from, Ticks n);
    /// n times: src merged into dst, both stepping to their next bar.
    void Merge(TBar* src, TBar* dst, Ticks n);
    /// Called on the clipboard: inserts its bars into dest in front of before (null: at the end).
    void PasteInsert(TTrack* dest, TBar* before);
    /// Called on the clipboard or a source track: merges its bars into dest from at on.
    void PasteMerge(TTrack* dest, TBar* at);

    // Playback: the traversal that yields the track's events in time order (the scheduler and
    // the file writer), and the bar shown as now playing.

    /// Positions the traversal at song time t; returns the first event to schedule, or null
    /// when the track takes no part. With save 0 it also sends what a device needs to be in
    /// the state of time t; with save 1 it sends nothing and events at t are returned.
    TEvent* StartTrack(Ticks t, int save);
    /// StartTrack(t, 0) from the timer step, at a jump back to the loop range's left edge: the
    /// bar shown as now playing is left to the program (SetCurrentPlayAt). Timer step only.
    TEvent* RestartTrack(Ticks t) { return StartAt(t, false, false); }
    /// Shows the bar of song time t as now playing, as StartTrack does. Program thread.
    void SetCurrentPlayAt(Ticks t);
    /// Advances to the following event and returns it, its real start set.
    TEvent* GetNextEvent();
    /// From bpNextPlay on, finds the first bar with events; true when no wrap happened.
    bool FindFilled();
    /// Moves to the next bar; past the last one wraps to the first and returns true.
    bool IncBarsPlayed();
    /// Sets the real start of the next event from the bars and loops played.
    void SetRealStart();
    /// Plays the track's start: starting controllers and program, or ends a finished track.
    void PlayOn();
    /// Moves the bar shown as now playing on by one. Program thread.
    void UpdateCurrentPlay();
    void ClearCurrentPlay() { bpCurrentPlay = nullptr; nCurrentPlay = 0; }
    TBar* GetCurrentPlay() const { return bpCurrentPlay; }
    Ticks GetCurrentPlayNum() const { return nCurrentPlay; }
    TEvent* GetNextPlay() const { return epNextPlay; }
    TBar* GetNextPlayBar() const { return bpNextPlay; }
    Ticks GetBarsPlayed() const { return nBarsPlayed; }
    Ticks GetLoops() const { return nLoops; }

    /// Appends the listing of the whole track.
    void Print(TListBox* list) const;

private:
    bool bOwnBars = false;
    // The append path is at the very start: clock and delta 0, and no note at tick 0 yet.
    bool AtStart(Ticks delta) const;
    // Clears the own channel of every channel message of the track (they then follow its
    // channel). Walks the track; writes only the messages that had one.
    void ClearOwnChannels();
    // StartTrack's work; display: also set the bar shown as now playing.
    TEvent* StartAt(Ticks t, bool save, bool display);
    // Moves a display cursor to bar n by the shortest walk.
    void MoveDisplay(TBar*& cursor, Ticks& number, Ticks n);
    // Nulls the cursors that point into a run of bars about to be detached.
    void ForgetCursorsIn(TBar* first, TBar* last);
    // The number of bars first .. last, or 0 unless both are bars of this track and last is
    // first or comes after it: range edits given such a pair do nothing.
    Ticks RunLength(const TBar* first, const TBar* last) const;

    // Thread contract. The timer step reads, while the song plays: nChannel, nVolume, Mute,
    // Loop and nTranspose (atomic: the program may write them then), and spSong, bpFirst,
    // nBars, elpCtrl, itpInitTrack and the bars' events (written only while the song does not
    // play). It owns the traversal state below while the timer runs. The program's thread
    // owns everything else; the input thread appends to the record track only.
    TSong* spSong;
    Ticks nTime;
    char acName[kNameSize];
    char acInstrument[kNameSize];
    std::atomic<int> nChannel; // read by the timer step
    std::atomic<int> nVolume; // read by the timer step
    Ticks nBarDisplay;
    Ticks nNoteDisplay;
    std::atomic<int> Mute; // read by the timer step
    TInitTrack* itpInitTrack;
    TBar* bpFirst;
    TBar* bpLast;
    Ticks nBars;
    std::atomic<int> Loop;       // read by the timer step
    std::atomic<int> nTranspose; // read by the timer step
    TBar* bpCurrentEdit;
    TBar* bpCurrentBarDisplay;
    TBar* bpCurrentNoteDisplay;
    TEventList* elpCtrl;
    TEventList* elpCtrlLast = nullptr; ///< the last node of elpCtrl (appends stay O(1))
    void* NoteWindow;

    // Traversal state (the timer step's while the timer runs, SetUpPlay's before, the file
    // writer's while saving) and the bar shown as now playing (the program's: UpdateCurrentPlay
    // on PM_TIME; StartTrack sets it before the timer starts).
    TBar* bpCurrentPlay = nullptr;
    Ticks nCurrentPlay = 0;
    TBar* bpNextPlay = nullptr;
    Ticks nBarsPlayed = 0;
    Ticks nLoops = 0;
    TEvent* epNextPlay = nullptr;
    // Set while saving: the traversal sends nothing.
    bool bSaving = false;
};

/// Copies text into a buffer of size characters, cut to size - 1 and always terminated.
SONGCORE_API void CopyBounded(char* dest, const char* text, int size);
