#pragma once
// The song: its tracks in display order, its timing (division, meter, tempo, bar length), its
// properties and the program of each MIDI channel.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "songcore/loop_range.h"
#include "songcore/count_in.h"
#include "songcore/meter.h"
#include "songcore/meter_map.h"
#include "songcore/tempo_map.h"
#include "songcore/track.h"

namespace mm {
class MidiOut;
class MidiIn;
} // namespace mm
class TSyncFollow;

class SONGCORE_API TSong {
public:
    static constexpr int kMaxTracks = 64;
    static constexpr int kNameSize = 52;      ///< song name buffer, terminator included
    static constexpr int kCopyWriteSize = 200; ///< copyright notice buffer, terminator included
    static constexpr int kFileNameSize = 4096; ///< file path buffer, terminator included
    static constexpr int kMixerStrips = 10;

    /// A new empty song that posts its notifications to the window hwnd.
    explicit TSong(unsigned hwnd);
    ~TSong();
    TSong(const TSong&) = delete;
    TSong& operator=(const TSong&) = delete;

    // Tracks.

    int GetTracksNum() const { return nTracks; }
    /// Track i, or null when i is not a track index.
    TTrack* GetTrack(int i) const;
    /// A new track at the end; null (song unchanged) when the song already has 64 tracks.
    TTrack* AppNewTrack();
    /// A new track at index i (at the end when i is past the last); null when the song is full.
    TTrack* InsertNewTrack(int i);
    /// Destroys track i and closes the gap; recomputes the length.
    void DeleteTrack(int i);

    // Timing.

    Ticks GetDivision() const { return nDivision; }
    /// Sets ticks per beat (refused unless positive); the tick time waits for SetTempo.
    bool SetDivision(Ticks division);
    int GetMeterUp() const { return nMeterUp; }
    /// Sets beats per bar (refused unless 1 .. 255), keeping the denominator.
    bool SetMeterUp(int beats);
    /// The meter's denominator (4 for a quarter-note beat).
    int GetMeterDown() const { return nMeterDown; }
    /// The meter in force at tick 0, with its clocks and 32nds.
    TMeter GetMeter() const { return TMeter{nMeterUp, nMeterDown, nMeterClocks, nMeter32nds}; }
    /// Sets the meter at tick 0 as given (refused unless MeterUsable, or while the song plays)
    /// and the bar length; every track is rebuilt on the new bars with each event at its tick
    /// (SetMeterMap with keepTicks). The song then has a time signature at tick 0
    /// (HasMeterEvent).
    bool SetMeter(const TMeter& meter);
    /// Whether a time signature at tick 0 belongs to the song (and is saved): true for a new
    /// song and once a meter is set; a file read without one at tick 0 is in 4/4 without it.
    bool HasMeterEvent() const { return MeterEvent; }
    void SetMeterEvent(bool on) { MeterEvent = on; }
    /// Whether a tempo event at tick 0 belongs to the song (and is saved): true for a new song
    /// and once a tempo is set; a file read without one plays at 120 beats per minute, as the
    /// file format says, and is saved without one. Program thread.
    bool HasTempoEvent() const { return TempoEvent; }
    void SetTempoEvent(bool on) { TempoEvent = on; }
    /// Sets numerator / denominator; a meter that differs from the song's gets DefaultMeter's
    /// clocks and 32nds, the same meter keeps its own. Refused unless usable.
    bool SetMeter(int numerator, int denominator);
    /// The length of the first bar's meter (MeterBarLength of the meter at tick 0); the bars
    /// after a meter change have their own (MeterMap).
    Ticks BarLength() const { return nBarLength; }
    /// The bar length of the meter and the division (MeterBarLength); remakes the meter map
    /// and sets every track's bars from it, each keeping its events where they are in it.
    void SetBarLength();
    /// The song's bars: its division, its meter at tick 0 and its meter changes. Every track's
    /// bar i has the map's bar i's start and length. Read by the timer step while playing;
    /// changed only while the song does not play.
    const TMeterMap& MeterMap() const { return Meters; }
    /// Sets the meter at tick 0 and the changes after it (as SetMeterChanges keeps them). With
    /// keepTicks every track is rebuilt on the new bars with every event at its tick (the
    /// musician's meter edits); without, each bar keeps its events at their places in it (the
    /// edit history, which puts the tracks back itself). Refused (false, nothing changed) for
    /// a meter that is not MeterUsable or while the song plays. HasMeterEvent stays as it is.
    bool SetMeterMap(const TMeter& first, std::vector<TMeterChange> changes, bool keepTicks);
    /// The tempo at tick 0 in whole beats per minute, rounded: for displays only (timing uses
    /// GetTempoMicros or the tick time).
    int GetTempo() const;
    /// Sets the tempo at tick 0 to tempo beats per minute (refused unless positive): the
    /// nearest whole microseconds per quarter note, at least 1.
    bool SetTempo(int tempo);
    /// The tempo at tick 0 in microseconds per quarter note, exactly as set or read.
    std::int32_t GetTempoMicros() const { return nTempoMicros; }
    /// Sets the tempo at tick 0 in microseconds per quarter note (refused unless positive) and
    /// recomputes the tick time.
    bool SetTempoMicros(std::int32_t micros);
    /// The tempo at tick 0 in beats per minute, with its fraction.
    double GetTempoBpm() const { return 60000000.0 / double(nTempoMicros); }
    /// Sets the tempo at tick 0 to bpm beats per minute: rounded to the nearest microsecond
    /// per quarter note (halves up). Refused for a bpm that is not above 0 or gives a tempo
    /// outside 1 .. 2^31 - 1 microseconds.
    bool SetTempoBpm(double bpm);
    /// Milliseconds per tick at tick 0, as a float (displays; GetTickTimeMs for timing).
    float GetTickTime() const { return static_cast<float>(fTickTime.load()); }
    /// Milliseconds per tick at tick 0: the tempo's microseconds / 1000 / division.
    double GetTickTimeMs() const { return fTickTime.load(); }

    // The meter changes after tick 0: each starts a bar of its meter (MeterMap), as the file
    // gives them, and is written back. Bar edits that add or remove bars move them with their
    // bars. They change only while the song does not play.

    /// The meter changes after tick 0, in tick order.
    const std::vector<TMeterChange>& GetMeterChanges() const { return MeterChanges; }
    /// Replaces the changes with these, in tick order (of several at one tick the last wins);
    /// changes at tick 0 or before, or not MeterUsable, are left out; every track is rebuilt
    /// on the new bars with each event at its tick. Refused while playing.
    bool SetMeterChanges(std::vector<TMeterChange> changes);

    // The tempo map: GetTempo() is the tempo at tick 0; the changes after it belong to the song
    // (bar edits and track deletion leave them as they are, and changes past the last bar are
    // kept). They change only while the song does not play; the engine reads them while it does.

    /// The tempo changes after tick 0, in tick order.
    const std::vector<TTempoChange>& GetTempoChanges() const { return TempoChanges; }
    /// Replaces the changes with these, put in tick order (of several at one tick the last
    /// wins); changes at tick 0 or before, or with a tempo outside 1 .. kMaxTempoMicros, are
    /// left out. Refused (false, nothing changed) while the song plays.
    bool SetTempoChanges(std::vector<TTempoChange> changes);
    /// The tempo from tick on, replacing a change at that tick. Refused while the song plays,
    /// for tick 0 or before and for a tempo outside 1 .. kMaxTempoMicros.
    bool SetTempoChange(Ticks tick, std::int32_t micros);
    /// The whole map for the tick and time conversions of tempo_map.h (valid until the changes
    /// or the division change).
    TTempoView TempoView() const;
    /// Recomputes the bar count (the longest track's) and the length in ticks.
    void SetLength();
    Ticks GetBarsNum() const { return nBars; }
    Ticks GetLength() const { return nSongLength; }
    Ticks GetTime() const { return nTime; }
    /// Moves the song to tick t (a locate). While the timer does not run and clock outputs are
    /// open, they are sent the Song Position Pointer of the new place.
    void SetTime(Ticks t);

    // Properties.
    //
    // Safe to change from the program's thread while the song plays (heard from the next
    // event on, never a hung note): SetVolume, SetTranspose, SetTempo, SetTempoMicros and
    // SetTempoBpm (the tempo at tick 0: the
    // timer takes a new clock anchor at its next step; heard until the first tempo change), SetMetronom, SetMasterLoop, SetSolo/SetSoloNum and
    // SetChannelProgram, and the track setters listed in track.h. The division, meter, tracks
    // and their bars change only while the song does not play (IsPlaying() false).

    void SetName(const char* name);
    void GetName(char* name) const;
    const char* GetName() const { return acSongName; }
    void SetCopyWrite(const char* text);
    void GetCopyWrite(char* text) const;
    const char* GetCopyWrite() const { return acCopyWrite; }
    int GetFormat() const { return nFormat; }
    void SetFormat(int format) { nFormat = format; }
    int IsFileModified() const { return FileModified; }
    void SetFileModify() { FileModified = 1; }
    void ClearFileModify() { FileModified = 0; }
    int GetVolume() const { return nVolume; }
    void SetVolume(int volume) { nVolume = volume; }
    int GetTranspose() const { return nTranspose; }
    void SetTranspose(int semitones) { nTranspose = semitones; }
    int GetMetronom() const { return Metronom; }
    void SetMetronom(int on) { Metronom = on; }
    int GetMasterLoop() const { return MasterLoop; }
    void SetMasterLoop(int on) { MasterLoop = on; }
    TTrack* GetSolo() const { return tpSolo; }
    void SetSolo(TTrack* track) { tpSolo = track; }
    int GetSoloNum() const { return nSolo; }
    void SetSoloNum(int index) { nSolo = index; }
    /// The program of MIDI channel ch (1 .. 16); 0 for any other channel.
    int GetChannelProgram(int ch) const;
    /// Stores the program of channel ch (1 .. 16; others are ignored) as the musician gives it:
    /// the channel's tracks then send it at their start and the writer saves it.
    void SetChannelProgram(int ch, int program);
    /// Stores the program a file's program change gave channel ch, for the windows to show;
    /// the file's event itself is what is played and saved.
    void NoteChannelProgram(int ch, int program);
    /// The musician gave channel ch a program (SetChannelProgram).
    bool IsProgramGiven(int ch) const { return ch >= 1 && ch <= 16 && (wProgramGiven.load() >> ch & 1u) != 0; }
    /// Channels given a program, bit ch for channel ch (for the edit history's copies).
    std::uint32_t GetProgramsGiven() const { return wProgramGiven.load(); }
    void SetProgramsGiven(std::uint32_t channels) { wProgramGiven = channels & 0x1FFFEu; }
    unsigned GetMainWindow() const { return hwndMain; }

    /// Playing or paused.
    bool IsPlaying() const { return PLAYING || PAUSING; }
    bool IsPausing() const { return PAUSING; }
    bool IsRecording() const { return RECORDING; }

    // Playback (the engine). The program's thread calls SetUpPlay, Play, Pause, Stop,
    // SetChannelProgram and the recording calls; SongTimerDll runs on the timer thread.

    /// The sounding-note table's least capacity: one note per pitch per track. SetUpPlay makes
    /// it larger for a song whose tracks hold overlapping notes of one pitch.
    static constexpr int kMaxSounding = kMaxTracks * 128;
    /// Controller number of the sustain pedal, lifted by every stop and pause.
    static constexpr int kSustainPedal = 64;
    /// Entries of the next-event table: one per track, index 0 unused, one sentinel above.
    static constexpr int kMidiOnSize = kMaxTracks + 2;

    /// Prepares playing from the current time through output selection wDevOut (0: the
    /// mapper, k: output k - 1): opens it, starts every track. Program thread. Returns 1; while
    /// the timer runs (a second start while playing) it does nothing and returns 0.
    int SetUpPlay(unsigned short wDevOut);
    /// Starts the timer when a track takes part or a recording runs; else stops and returns 0.
    /// While the timer already runs it does nothing and returns 1.
    int Play();
    /// (Re)starts the timer from the current state. Program thread, timer not running.
    void Resume();
    /// Playing: requests a pause at the next beat. Paused: continues. Program thread.
    void Pause();
    /// Playing: requests a stop at the next beat. Paused: stops now. Program thread.
    void Stop();
    /// Ends a run of the timer (a stop when STOPREQ is set, else a pause). Called from the
    /// timer step, or from the program's thread while the timer is not running.
    void StopNotes();
    /// Plays the next due event and replaces it with its track's following one. Timer step.
    void MidiOutOn();
    /// One timer step. Called only from the timer callback; the arguments are not used.
    void SongTimerDll(unsigned id, unsigned msg, unsigned long user, unsigned long p1, unsigned long p2);
    /// The tracks' bars shown as now playing move on by one / are cleared. Program thread.
    void UpdateCurrentPlay();
    void ClearCurrentPlay();
    /// Sends status (with channel in its low bits for channel messages) and two data bytes to
    /// out. System status bytes (0xF0 and up) go out unchanged. Returns 0, or 1 without out.
    int MidiOutMessage(mm::MidiOut* out, int status, int channel, int data1, int data2);
    /// The output of the current play (null when none is open).
    mm::MidiOut* GetMidiOut() const { return hMidiOut; }
    /// The error number of the last output open (0: opened).
    int GetOutputError() const { return nOutputError; }
    /// Closes the devices a finished play or recording left open. Program thread, not playing.
    void CloseDevices();

    // The sounding-note table: a min-heap on real end in entries 1 .. GetOffNum(), the
    // sentinel above. Filled by SetUpPlay, then used by the timer step while playing.

    /// Sets n's real end and pushes it (making room by switching off the earliest note when
    /// the table is full, which SetUpPlay's sizing leaves to notes it did not count).
    void InsertMidiOff(TNote* n);
    /// Pops entry 1.
    void RemoveMidiOff();
    /// Switches off entry 1 and pops it.
    void MidiOutOff();
    /// Empties the table.
    void CleanMidiOff();
    /// Entry i (1-based); the sentinel past the notes.
    TNote* GetOff(int i) const;
    int GetOffNum() const { return nNoteOff; }
    /// Notes the sounding-note table holds (at least kMaxSounding).
    int GetOffCapacity() const { return static_cast<int>(npMidiOff.size()) - 2; }
    /// Makes the table hold every note the song's tracks can sound at once (for each track the
    /// most notes sounding in one of its bars: those starting there and those sounding on into
    /// it), overlapping notes of one pitch included. Program thread, timer not running.
    void SizeMidiOff();

    // The loop range: bars the song loops over while MasterLoop is on, seamlessly (the tracks
    // start again at the left edge on the same clock). It belongs to the song, not to its file.
    // Set on the program's thread; a run takes it when it is set up (SetUpPlay).

    /// Bars first .. last (0-based, both included); refused (false) unless 0 <= first <= last.
    bool SetLoopRange(std::int32_t first, std::int32_t last);
    void ClearLoopRange() { nLoopFirst = 0, nLoopLast = -1; }
    bool HasLoopRange() const { return nLoopLast >= nLoopFirst; }
    std::int32_t GetLoopFirst() const { return nLoopFirst; }
    std::int32_t GetLoopLast() const { return nLoopLast; }
    /// The range's ticks [left, right) on the song's bars (empty without a range, or when the
    /// range lies past the song's last bar; cut to the song's bars).
    TLoopTicks LoopTicks() const;
    /// The jumps back to the left edge the run set up last has made (read at any time).
    Ticks GetLoopWraps() const { return nLoopWraps.load(); }
    /// The range the run set up last loops over (empty: it does not loop over a range).
    TLoopTicks GetRunLoop() const { return TLoopTicks{nLoopLeft, nLoopRight}; }

    /// Tick of the next thing the timer handles while playing (the current time otherwise).
    Ticks GetNextUpdate() const { return nNextUpdate; }
    /// Tracks in the next-event table.
    int GetActiveTracks() const { return nActiveTracks; }
    /// The clock anchor of the current run: wall time in microseconds and the tick it maps.
    void GetPlayAnchor(std::uint64_t& micros, Ticks& tick) const;
    /// Follows master from the next Play on (null: the song keeps its own time): a clock
    /// master gives the tempo and position, any master stops the run (engine_follow.cpp).
    /// Program thread, while the song does not play; master outlives the plays it is set for.
    void SetFollow(TSyncFollow* master) { Follow.store(master); }
    TSyncFollow* GetFollow() const { return Follow.load(); }
    /// A run of the timer is in progress (from Resume until the step that ends it).
    bool IsTimerRunning() const { return (wTransport.load() & TIMER_RUN) != 0; }

    // MIDI clock out (engine_clock_out.cpp): timing clock (24 a quarter note), Start, Stop,
    // Continue and Song Position Pointer to the chosen outputs while the song plays.

    /// Outputs that may get the clock at once.
    static constexpr int kMaxClockOuts = 16;
    /// The outputs that get the clock, as output selections (k: device k - 1; the built-in
    /// synth, 0, has no use for it); opened at the next SetUpPlay. Program thread, not while
    /// the timer runs. False (nothing changed) for more than kMaxClockOuts or a selection 0.
    bool SetClockOutputs(const std::uint16_t* outputs, int count);
    /// The outputs set by SetClockOutputs.
    int GetClockOutputCount() const { return nClockWanted; }
    std::uint16_t GetClockOutput(int i) const { return i >= 0 && i < nClockWanted ? wClockWanted[i] : 0; }
    /// The first clock output the last SetUpPlay could not open (0: all opened), and its
    /// error number.
    std::uint16_t GetClockOutFailed() const { return wClockFailed; }
    int GetClockOutError() const { return nClockError; }

    // Recording.

    /// Prepares recording into a new track (not yet counted); returns its index.
    int SetUpRecord(unsigned short out, unsigned short in, unsigned short mon);
    /// Opens and starts the input; on failure shows "error - N" / "Cant Record", returns 0.
    int Record();
    /// Ends held notes, adds the record track to the song. Program thread, after the stop.
    void StoreRecord();
    /// Destroys the record track. Program thread, after the stop.
    void ForgetRecord();
    /// One input notification (open 0x3C1, close 0x3C2, data 0x3C3 with the message packed in
    /// dwData and its platform-clock milliseconds in dwParam2). Input thread for data.
    void MidiInFuncSong(unsigned hMidiIn, unsigned wMsg, unsigned long dwInstance, unsigned long dwData,
                        unsigned long dwParam2);
    /// A system-exclusive message of the input (F0 .. F7): copied into the recording's buffer
    /// with its tick, stored in the take by StoreRecord. Input thread; allocates nothing.
    void RecordSysEx(const std::uint8_t* bytes, std::size_t size, std::uint32_t millis);
    /// The recording's buffer of system-exclusive messages: bytes in all, and messages.
    static constexpr std::size_t kRecSysExBytes = std::size_t(1) << 20;
    static constexpr std::size_t kRecSysExCount = 8192;
    /// The track being recorded (Track[nTracks] while recording), or null.
    TTrack* GetRecordTrack() const { return tpCurrentRec; }
    int GetPlayWhileRecord() const { return PlayWhileRecord; }
    void SetPlayWhileRecord(int on) { PlayWhileRecord = on; }

    // The count-in and the metronome's notes (engine_countin.cpp, engine_metronome.cpp).

    /// Bars of the metronome (0 .. kMaxCountInBars) heard before a recording's time starts:
    /// each start of a recording run (a paused one resumed too) counts in first, in the meter
    /// and tempo in force at its position, which stays where it is meanwhile. Program thread.
    void SetCountIn(int bars);
    int GetCountIn() const { return nCountInBars; }
    /// The metronome as notes on channel 10 of the song's output (accent on a bar's first
    /// beat, beat on the others; 0 .. 127), or (off) as the beep. Heard from the next beat on.
    void SetMidiMetronome(bool on, int accent = kMetronomeAccentNote, int beat = kMetronomeBeatNote);
    bool GetMidiMetronome() const { return MidiMetronome != 0; }
    int GetMetronomeAccent() const { return nMetronomeNotes.load() & 0x7F; }
    int GetMetronomeBeat() const { return (nMetronomeNotes.load() >> 8) & 0x7F; }
    /// The run counts in: the song's time (and the recording's) has not started yet. Any thread.
    bool IsCountingIn() const { return CountingIn.load(); }

    // Read and written by the program directly.
    char acFileName[kFileNameSize];
    int MixerTrackNum[kMixerStrips];
    TLatestTime* npLatestTime;

private:
    // Thread contract. The timer step (and the input thread for recording) read, while the
    // song plays: fTickTime, nVolume, nTranspose, MasterLoop, Metronom, tpSolo and Program
    // (atomic: the program may change them then); nDivision, nBarLength, nSongLength, nTracks,
    // Track, TempoChanges, PlayWhileRecord and hwndMain (written only while the song does not
    // play); and the engine state further down, whose owner is given there. The program reads
    // nTime, PLAYING, PAUSING and RECORDING at any time (atomic).
    unsigned hwndMain;
    int nTracks;
    TTrack* Track[kMaxTracks];
    Ticks nDivision;
    int nMeterUp;
    int nMeterDown;
    int nMeterClocks;
    int nMeter32nds;
    bool MeterEvent = true;
    bool TempoEvent = true; // the program's: never read by the timer step
    Ticks nBarLength;
    std::int32_t nTempoMicros;
    std::atomic<double> fTickTime; // read by the timer step (tempo changes re-anchor)
    Ticks nBars;
    Ticks nSongLength;
    std::atomic<Ticks> nTime; // written by the timer step, read by the program for display
    int nFormat;
    std::atomic<int> nVolume;    // read by the timer step
    std::atomic<int> nTranspose; // read by the timer step
    int FileModified;
    std::atomic<int> PLAYING;
    std::atomic<int> PAUSING;
    std::atomic<int> RECORDING;
    std::atomic<int> MasterLoop;
    std::atomic<int> Metronom;
    int PlayWhileRecord;
    int nSolo;
    std::atomic<TTrack*> tpSolo;
    std::atomic<int> Program[17];
    std::atomic<std::uint32_t> wProgramGiven{0}; // read by the timer step
    Ticks nDelta;
    char acSongName[kNameSize];
    char acCopyWrite[kCopyWriteSize];
    std::vector<TTempoChange> TempoChanges; // read by the timer step and the input thread
    std::vector<TMeterChange> MeterChanges;
    TMeterMap Meters; // read by the timer step and the input thread

    // Engine state (see the engine_*.cpp files). While the timer runs (TIMER_RUN) the timer
    // step owns the tables, nNextUpdate, hMidiOut, wTimerRes and the tracks' traversal; the
    // program's thread owns them otherwise and hands requests over through wTransport.

    // The transport word: the request flags and the run of the timer in one atomic, so that a
    // request is either taken by the step or seen by the program as not taken, never lost.
    static constexpr unsigned INTERRUPT = 1u << 0; // a pause or stop is pending (taken at a beat)
    static constexpr unsigned STOPREQ = 1u << 1;   // it is a stop (and the run ends as a stop)
    static constexpr unsigned TIMER_RUN = 1u << 3; // a run of the timer is in progress
    static constexpr unsigned ENDING = 1u << 4;    // the step ends the run: no request taken
    // Folds a pause (stop false) or a stop into the pending request of the running timer
    // without waiting for the beat that takes it. False when the timer does not run: the
    // caller acts itself on the state the last run left. Program's thread, holding
    // RequestMutex.
    bool PlaceRequest(bool stop);
    // Queues a program change for the next beat of the running timer (it is left to the
    // track's next start when the run ends first). Program's thread, holding RequestMutex.
    void QueueProgramChange(int channel, int program);
    // Sends the queued program changes, in the order they were made. Timer step, at a beat.
    void SendProgramChanges();
    // A display message (position, playing note) the ring refused: the latest is posted again
    // at the next step, or replaced by a newer one. The run's owner only.
    struct TLatestPost {
        unsigned msg = 0;
        std::uint16_t w = 0;
        std::intptr_t l = 0;
        bool pending = false;
    };
    void PostLatest(TLatestPost& lost, unsigned msg, std::uint16_t w, std::intptr_t l);
    void RepostLost();
    // Posts n's values (PM_NOTE or PM_RECORDNOTE) as app.h describes them; the recording
    // track's index is the one past the last track. False when the ring refused it.
    bool PostNote(unsigned msg, const TNote* n, TLatestPost* lost);
    // The index of track t in the song (GetTracksNum() for the recording track; -1 if none).
    int TrackIndex(const TTrack* t) const;
    // Ends the run of the timer as a stop or a pause (a stop requested meanwhile wins). The
    // thread that owns the run: the timer step, or Resume when the timer cannot be armed.
    void EndTimerRun(bool stop);
    // Sends controller 64 (the sustain pedal) with value on every channel whose pedal the
    // play output holds down. The run's owner.
    void SendSustain(int value);
    friend class TCtrl; // notes the pedal in wSustainDown when it sends controller 64
    // Arms the timer for tick next and sets nTime to it; false when the timer refused.
    bool ArmTimer(Ticks next);
    // The first beat of the meter map after tick t (kNeverTicks past the tick range). Any
    // thread that may read Meters; allocates nothing.
    Ticks NextBeat(Ticks t) const;
    // The timer step's wall-clock deadline of tick t on the current anchor, through the map.
    std::uint64_t TickDeadline(Ticks t) const;
    // The song's tempo map with startTickTime before its first change.
    TTempoView AnchorTempo(double startTickTime) const;
    // A tempo change between the anchor and tick now: a new anchor at the last such change, on
    // the old anchor's time. Timer step.
    void PassTempoChanges(Ticks now);
    // Takes a new anchor: tick t is at wall time micros, with the tick time now set.
    void SetAnchor(std::uint64_t micros, Ticks t);
    // Takes the loop range for a run being set up (program thread, timer not running).
    void TakeLoopRange();
    // Whether the step at beat tick now jumps back to the loop range's left edge. Timer step.
    bool LoopWrapDue(Ticks now) const;
    // The jump back: ends the sounding notes, starts the tracks again at the left edge, takes a
    // new anchor there at the right edge's time and plays the notes due at the left edge.
    // Returns the left edge. Timer step only; allocates nothing.
    Ticks WrapLoop(Ticks now);
    // Record tick of an input message stamped millis on the platform clock.
    Ticks RecordTick(std::uint32_t millis) const;
    // Pushes e into the next-event table.
    void PushMidiOn(TEvent* e);
    // The end of a run, from the timer step: STOPREQ, nTime 0, StopNotes.
    void EndRun();
    // Closes the play output now (program's thread) or hands it over for closing later
    // (timer step: closing may block). RetireInput does the same for the recording input.
    void RetireOutput();
    void RetireInput();
    // Closes what the timer step handed over. Program thread.
    void ReleaseRetired();
    // Stops and closes the recording input, then the monitor. Program thread.
    void CloseRecordInput();
    // The data of one input message (input thread).
    void HandleMidiData(std::uint32_t data, std::uint32_t millis);
    // Makes the empty buffer of system-exclusive messages for a recording (program thread).
    void PrepareRecordSysEx();
    // Puts the buffered system-exclusive messages into the record track at their ticks, and
    // says how many the full buffer left out (program thread, input closed).
    void StoreRecordSysEx();
    // Once the input takes nothing more: sustain off and all notes off on the monitor, with no
    // echo after them (a key held at the end of a run is never released otherwise). Any thread
    // that ends a run; neither allocates nor blocks beyond one message's handling.
    void SilenceMonitor();
    // Following a master (engine_follow.cpp). FollowStep runs first in the timer step and
    // says true when it handled the step itself (a stop, a wait for the clock, an early wake);
    // FollowNext bounds the next step's tick, FollowDeadline the next wake (a master's stop is
    // seen within a few milliseconds). Timer step, and Resume when it arms.
    bool FollowStep(Ticks now);
    Ticks FollowNext(Ticks next) const;
    std::uint64_t FollowDeadline(Ticks t) const;
    // True when a clock master gives the tempo: the song's own tempo map is not used.
    bool FollowsClock() const;
    // Takes a new anchor with the given tick time (the clock's). Timer step.
    void SetFollowAnchor(std::uint64_t micros, Ticks t, double tickTime);
    std::atomic<TSyncFollow*> Follow{nullptr};
    Ticks nFollowClockTick = kNeverTicks; // the tick of the clock to come (timer step's)

    // Construction and destruction of the engine's state.
    void InitEngine();
    void ShutDownEngine();

    // Clock out. The program's thread opens and closes the ports (SetUpPlay, SetClockOutputs,
    // destruction) while the timer does not run; the run's owner writes them.
    void OpenClockOuts();
    void CloseClockOuts();
    // Sends one byte (a real-time message) to every clock output. The run's owner.
    void SendClockByte(std::uint8_t status);
    // Song Position Pointer to sixteenth s on every clock output. The run's owner.
    void SendClockPosition(int s);
    // Resume: the first clock of the run, and Start (from tick 0) or the position and Continue.
    void ClockOutResume();
    /// The loop range's seam (timer step): the clocks go on from the left edge.
    void ClockOutWrap(Ticks left, Ticks right);
    // The end of a run (pause or stop): Stop.
    void ClockOutStopped();
    // The timer step: the clocks due up to the place it was armed for.
    void ClockOutStep();
    // ArmTimer: the wall-clock deadline of the next step; when the next clock comes before tick
    // next, next becomes the clock's tick and the deadline the clock's.
    std::uint64_t ClockOutArm(Ticks& next);
    std::uint16_t wClockWanted[kMaxClockOuts] = {};
    int nClockWanted = 0;
    mm::MidiOut* hClockOut[kMaxClockOuts] = {}; // null: the clock goes out on hMidiOut
    int nClockOuts = 0;
    std::uint16_t wClockFailed = 0;
    int nClockError = 0;
    bool ClockRolling = false;      // Start or Continue sent, Stop not yet
    std::int64_t nClockNext = 0;    // the next clock to send (the run's owner)
    std::int64_t nClockDueTo = -1;  // the last clock the armed step sends

    Ticks nNextUpdate = 0;
    int nActiveTracks = 0;
    int nNoteOff = 0;
    TEvent* epMidiOn[kMidiOnSize] = {};
    std::vector<TNote*> npMidiOff; // sized by SizeMidiOff (program thread, timer not running)
    std::atomic<unsigned> wTransport{0};
    std::uint16_t wSustainDown = 0; // channels whose sustain pedal the play output holds down
    // The program changes waiting for the next beat: a ring the requesters fill (one at a
    // time, under RequestMutex) and the step empties; channel in the low byte, program above.
    // A change the ring cannot take marks its channel in wProgramLate: the step then sends
    // the channel's newest program after the ring's.
    static constexpr unsigned kProgramQueue = 64;
    std::atomic<std::uint32_t> ProgramQueue[kProgramQueue] = {};
    std::atomic<unsigned> nProgramHead{0};
    std::atomic<unsigned> nProgramTail{0};
    std::atomic<std::uint32_t> wProgramLate{0};
    std::mutex RequestMutex; // one requester at a time (never taken by the timer step)
    TLatestPost LostTime, LostNote;
    unsigned short wDeviceOut = 0;
    unsigned short wDeviceInp = 0;
    unsigned short wDeviceMon = 0;
    int nOutputError = 0;
    mm::MidiOut* hMidiOut = nullptr;
    mm::MidiOut* hMidiOutMon = nullptr;
    mm::MidiIn* hMidiIn = nullptr;
    // Devices a timer step ended with, closed later on the program's thread.
    std::atomic<mm::MidiOut*> hRetiredOut{nullptr};
    std::atomic<bool> RetiredInput{false};
    unsigned wTimerRes = 0;
    std::atomic<std::uint32_t> wTimerID{0};
    std::atomic<bool> KillReq{false}; // the song is going away: the next step ends the run
    // The clock anchor, published with a sequence count so the input thread reads it whole.
    std::atomic<unsigned> nAnchorSeq{0};
    std::atomic<std::uint64_t> dwAnchorMicros{0};
    std::atomic<Ticks> nAnchorTick{0};
    std::atomic<double> fAnchorTickTime{0.0}; // the tick time at tick 0 the anchor was taken with
    double fStepTickTime = 0.0; // the same, as the timer step compares it with fTickTime
    // The loop range (program's) and the run's copy of it in ticks (the timer step's while it
    // runs); the jumps back of the run, and the ticks the recording's clock is ahead of the
    // song's by them (written with the anchor, under its sequence count).
    std::int32_t nLoopFirst = 0;
    std::int32_t nLoopLast = -1;
    Ticks nLoopLeft = 0;
    Ticks nLoopRight = 0;
    std::atomic<Ticks> nLoopWraps{0};
    std::atomic<Ticks> nAnchorRecOffset{0};
    TTrack* tpCurrentRec = nullptr;
    TNote* Table[129] = {};
    // System-exclusive messages of the recording: written by the input thread only while the
    // input is open, read by the program's thread once it is closed.
    struct TRecSysEx {
        Ticks tick;
        std::uint32_t offset;
        std::uint32_t length;
    };
    std::vector<unsigned char> RecSysExBytes;
    std::vector<TRecSysEx> RecSysEx;
    std::size_t nRecSysEx = 0;
    std::size_t nRecSysExUsed = 0;
    std::size_t nRecSysExDropped = 0;
    std::atomic<int> FirstEvent{1};
    std::atomic<bool> InputOpen{false};

    // The count-in and the metronome's notes (engine_countin.cpp, engine_metronome.cpp).
    // Resume: starts the count-in of a recording run when one is set (false: none). Program
    // thread, before the timer is armed.
    bool BeginCountIn();
    // One step of the count-in: its click and the metronome's note-off when due, a pending
    // pause or stop, and at its end the song's run from its position. Timer step.
    void CountInStep();
    // Arms the timer for wall time micros (the count-in's schedule); false when refused.
    bool ArmTimerAt(std::uint64_t micros);
    // Puts the pedal down again, switches on the notes found sounding at the position and
    // returns the tick of the run's first step. The run's owner, as it begins.
    Ticks StartSounding();
    // Sounds the metronome for a beat: the beep, or the note (ended at Metro.offTick, or at
    // Metro.offMicros during a count-in). The run's owner.
    void SoundMetronome(bool accent, bool countIn);
    // Sends the note-off of the metronome's note when one sounds. The run's owner, or the
    // program's thread when no run is in progress.
    void MetronomeNoteOff();
    std::atomic<int> nCountInBars{0};
    std::atomic<int> MidiMetronome{0};
    std::atomic<int> nMetronomeNotes{kMetronomeAccentNote | kMetronomeBeatNote << 8};
    std::atomic<bool> CountingIn{false};
    TMetronomeRun Metro;
};

/// The song the timer and input callbacks play and record: set by the TSong constructor and
/// by SetUpPlay / SetUpRecord.
extern SONGCORE_API std::atomic<TSong*> PlayingSong;

/// The timer's callback: one step of PlayingSong. Called only by the timer.
extern "C" SONGCORE_API void TIMERDLL(unsigned id, unsigned msg, unsigned long user, unsigned long p1,
                                      unsigned long p2);
/// The input's callback: MidiInFuncSong of PlayingSong. Called only by the input.
extern "C" SONGCORE_API void MIDIINFUNCTION(unsigned hMidiIn, unsigned wMsg, unsigned long dwInstance,
                                            unsigned long dwParam1, unsigned long dwParam2);

/// Input notification numbers handed to MidiInFuncSong.
constexpr unsigned MIM_OPEN = 0x3C1;
constexpr unsigned MIM_CLOSE = 0x3C2;
constexpr unsigned MIM_DATA = 0x3C3;
