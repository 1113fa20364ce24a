/*
 * Routes the app's play and record calls to a song engine. SongEngine returns the engine installed
 * by SetSongEngine or, when none is installed, a default TSongEngineCalls that calls TSong
 * directly. Each default call goes through a template that checks at compile time whether TSong
 * has that member, so the program builds against a song library with or without each operation.
 * SetSongEngine returns the engine it replaces, so a caller can put the earlier one back.
 */
#include "engine_link.h"

#include "songcore.h"

// Each call is made when the song library offers the operation; until the library's engine
// is built, a missing operation does nothing (and Play, Record report failure).
namespace {
// Null means the default library calls are used.
TSongEngine* installed = nullptr;

// The if constexpr with a requires-expression drops the call at compile time when S lacks the
// member.
template <class S> void CallSetUpPlay(S& s, std::uint16_t d) { if constexpr (requires { s.SetUpPlay(d); }) s.SetUpPlay(d); }
template <class S> int CallPlay(S& s) { if constexpr (requires { s.Play(); }) return int(s.Play()); else return 0; }
template <class S> void CallPause(S& s) { if constexpr (requires { s.Pause(); }) s.Pause(); }
template <class S> void CallStop(S& s) { if constexpr (requires { s.Stop(); }) s.Stop(); }
template <class S> int CallSetUpRecord(S& s, std::uint16_t o, std::uint16_t i, std::uint16_t m)
{
    // Without the member, the song's track count is returned instead.
    if constexpr (requires { s.SetUpRecord(o, i, m); }) return int(s.SetUpRecord(o, i, m));
    else return s.GetTracksNum();
}
template <class S> int CallRecord(S& s) { if constexpr (requires { s.Record(); }) return int(s.Record()); else return 0; }
template <class S> void CallStoreRecord(S& s) { if constexpr (requires { s.StoreRecord(); }) s.StoreRecord(); }
template <class S> void CallForgetRecord(S& s) { if constexpr (requires { s.ForgetRecord(); }) s.ForgetRecord(); }
template <class S> void CallUpdateCurrentPlay(S& s) { if constexpr (requires { s.UpdateCurrentPlay(); }) s.UpdateCurrentPlay(); }
template <class S> void CallClearCurrentPlay(S& s) { if constexpr (requires { s.ClearCurrentPlay(); }) s.ClearCurrentPlay(); }
}  // namespace

TSongEngine::~TSongEngine() = default;

bool TSongEngineCalls::IsPlaying(const TSong& s) { return s.IsPlaying(); }
bool TSongEngineCalls::IsPausing(const TSong& s) { return s.IsPausing(); }
bool TSongEngineCalls::IsRecording(const TSong& s) { return s.IsRecording(); }
void TSongEngineCalls::SetUpPlay(TSong& s, std::uint16_t deviceOut) { CallSetUpPlay(s, deviceOut); }
int TSongEngineCalls::Play(TSong& s) { return CallPlay(s); }
void TSongEngineCalls::Pause(TSong& s) { CallPause(s); }
void TSongEngineCalls::Stop(TSong& s) { CallStop(s); }
int TSongEngineCalls::SetUpRecord(TSong& s, std::uint16_t out, std::uint16_t in, std::uint16_t mon)
{
    return CallSetUpRecord(s, out, in, mon);
}
int TSongEngineCalls::Record(TSong& s) { return CallRecord(s); }
void TSongEngineCalls::StoreRecord(TSong& s) { CallStoreRecord(s); }
void TSongEngineCalls::ForgetRecord(TSong& s) { CallForgetRecord(s); }
void TSongEngineCalls::UpdateCurrentPlay(TSong& s) { CallUpdateCurrentPlay(s); }
void TSongEngineCalls::ClearCurrentPlay(TSong& s) { CallClearCurrentPlay(s); }

TSongEngine& SongEngine()
{
    // The default is made on first use and lives until exit; an installed engine takes precedence
    // over it.
    static TSongEngineCalls library;
    return installed ? *installed : library;
}

TSongEngine* SetSongEngine(TSongEngine* engine)
{
    TSongEngine* previous = installed;
    // The engine is not deleted here, neither when installed nor when replaced.
    installed = engine;
    return previous;
}
