/*
 * TSongEngineCalls passes each call unchanged to the TSong member of the same name. SongEngine
 * hands out either the engine installed by SetSongEngine or one static TSongEngineCalls, so a
 * caller never gets a null engine.
 */
#include "frame/engine_link.h"

#include "songcore/songcore.h"

namespace {
// Not owned: whoever installs an engine keeps it alive while it is installed. Null selects the
// library engine.
TSongEngine* installed = nullptr;
}  // namespace

TSongEngine::~TSongEngine() = default;

bool TSongEngineCalls::IsPlaying(const TSong& s) { return s.IsPlaying(); }
bool TSongEngineCalls::IsPausing(const TSong& s) { return s.IsPausing(); }
bool TSongEngineCalls::IsRecording(const TSong& s) { return s.IsRecording(); }
void TSongEngineCalls::SetUpPlay(TSong& s, std::uint16_t deviceOut) { s.SetUpPlay(deviceOut); }
int TSongEngineCalls::Play(TSong& s) { return s.Play(); }
void TSongEngineCalls::Pause(TSong& s) { s.Pause(); }
void TSongEngineCalls::Stop(TSong& s) { s.Stop(); }
int TSongEngineCalls::SetUpRecord(TSong& s, std::uint16_t out, std::uint16_t in, std::uint16_t mon)
{
    return s.SetUpRecord(out, in, mon);
}
int TSongEngineCalls::Record(TSong& s) { return s.Record(); }
void TSongEngineCalls::StoreRecord(TSong& s) { s.StoreRecord(); }
void TSongEngineCalls::ForgetRecord(TSong& s) { s.ForgetRecord(); }
void TSongEngineCalls::UpdateCurrentPlay(TSong& s) { s.UpdateCurrentPlay(); }
void TSongEngineCalls::ClearCurrentPlay(TSong& s) { s.ClearCurrentPlay(); }

TSongEngine& SongEngine()
{
    // Built on first use and shared by every caller. It holds no state, so one instance serves
    // every song.
    static TSongEngineCalls library;
    return installed ? *installed : library;
}

TSongEngine* SetSongEngine(TSongEngine* engine)
{
    // The previous engine is returned so that a test can put it back when done.
    TSongEngine* previous = installed;
    installed = engine;
    return previous;
}
