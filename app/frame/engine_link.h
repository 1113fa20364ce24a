#pragma once
// The engine operations the main window and the tape panel call on the song, gathered behind
// one interface so that the routing can be tested with a song in any engine state. The
// program uses TSongEngineCalls, which calls the song library. User-interface thread.
#include <cstdint>

class TSong;

class TSongEngine {
public:
    virtual ~TSongEngine();
    virtual bool IsPlaying(const TSong& s) = 0;   ///< playing, recording or paused
    virtual bool IsPausing(const TSong& s) = 0;
    virtual bool IsRecording(const TSong& s) = 0;
    virtual void SetUpPlay(TSong& s, std::uint16_t deviceOut) = 0;
    virtual int Play(TSong& s) = 0;
    virtual void Pause(TSong& s) = 0;  ///< pauses while playing, resumes while paused
    virtual void Stop(TSong& s) = 0;
    /// Returns the index of the recording track.
    virtual int SetUpRecord(TSong& s, std::uint16_t out, std::uint16_t in, std::uint16_t mon) = 0;
    /// Non-zero when the input opened.
    virtual int Record(TSong& s) = 0;
    virtual void StoreRecord(TSong& s) = 0;
    virtual void ForgetRecord(TSong& s) = 0;
    virtual void UpdateCurrentPlay(TSong& s) = 0;
    virtual void ClearCurrentPlay(TSong& s) = 0;
};

/// The song library's engine.
class TSongEngineCalls : public TSongEngine {
public:
    bool IsPlaying(const TSong& s) override;
    bool IsPausing(const TSong& s) override;
    bool IsRecording(const TSong& s) override;
    void SetUpPlay(TSong& s, std::uint16_t deviceOut) override;
    int Play(TSong& s) override;
    void Pause(TSong& s) override;
    void Stop(TSong& s) override;
    int SetUpRecord(TSong& s, std::uint16_t out, std::uint16_t in, std::uint16_t mon) override;
    int Record(TSong& s) override;
    void StoreRecord(TSong& s) override;
    void ForgetRecord(TSong& s) override;
    void UpdateCurrentPlay(TSong& s) override;
    void ClearCurrentPlay(TSong& s) override;
};

/// The engine in use: the installed one, else the song library's.
TSongEngine& SongEngine();
/// Installs an engine (tests; null: the song library's again). Returns the previous one.
TSongEngine* SetSongEngine(TSongEngine* engine);
