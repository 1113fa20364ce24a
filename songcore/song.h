#pragma once
// The song: its tracks in display order, its timing (division, meter, tempo, bar length), its
// properties and the program of each MIDI channel.
#include "track.h"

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
    /// Sets beats per bar (refused unless positive).
    bool SetMeterUp(int beats);
    Ticks BarLength() const { return nBarLength; }
    void SetBarLength() { nBarLength = Ticks(nMeterUp) * nDivision; }
    int GetTempo() const { return nTempo; }
    /// Sets beats per minute (refused unless positive) and recomputes the tick time.
    bool SetTempo(int tempo);
    /// Milliseconds per tick.
    float GetTickTime() const { return fTickTime; }
    /// Recomputes the bar count (the longest track's) and the length in ticks.
    void SetLength();
    Ticks GetBarsNum() const { return nBars; }
    Ticks GetLength() const { return nSongLength; }
    Ticks GetTime() const { return nTime; }
    void SetTime(Ticks t) { nTime = t; }

    // Properties.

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
    /// Stores the program of channel ch (1 .. 16; others are ignored).
    void SetChannelProgram(int ch, int program);
    unsigned GetMainWindow() const { return hwndMain; }

    /// Playing or paused.
    bool IsPlaying() const { return PLAYING || PAUSING; }
    bool IsPausing() const { return PAUSING; }
    bool IsRecording() const { return RECORDING; }

    // Read and written by the program directly.
    char acFileName[kFileNameSize];
    int MixerTrackNum[kMixerStrips];
    TLatestTime* npLatestTime;

private:
    unsigned hwndMain;
    int nTracks;
    TTrack* Track[kMaxTracks];
    Ticks nDivision;
    int nMeterUp;
    Ticks nBarLength;
    int nTempo;
    float fTickTime;
    Ticks nBars;
    Ticks nSongLength;
    Ticks nTime;
    int nFormat;
    int nVolume;
    int nTranspose;
    int FileModified;
    int PLAYING;
    int PAUSING;
    int RECORDING;
    int MasterLoop;
    int Metronom;
    int PlayWhileRecord;
    int nSolo;
    TTrack* tpSolo;
    int Program[17];
    Ticks nDelta;
    char acSongName[kNameSize];
    char acCopyWrite[kCopyWriteSize];
};
