// The song object: track table, timing and properties.
#include "songcore/song.h"

#include "songcore/rebar.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

TSong::TSong(unsigned hwnd)
    : acFileName{}, MixerTrackNum{}, npLatestTime(new TLatestTime), hwndMain(hwnd), nTracks(0),
      Track{}, nDivision(120), nMeterUp(3), nMeterDown(4), nMeterClocks(24), nMeter32nds(8), nBarLength(480),
      nTempoMicros(500000), fTickTime(TempoTickTime(500000, 120)),
      nBars(0), nSongLength(0), nTime(0), nFormat(1), nVolume(100), nTranspose(0), FileModified(0),
      PLAYING(0), PAUSING(0), RECORDING(0), MasterLoop(0), Metronom(0), PlayWhileRecord(1), nSolo(-1),
      tpSolo(nullptr), Program{}, nDelta(0), acSongName{}, acCopyWrite{}
{
    for (int i = 0; i < kMixerStrips; ++i)
        MixerTrackNum[i] = i;
    // Program 0 (the first of General MIDI), what a device plays on a channel that was sent
    // no program change: a track without a program of its own is sent none.
    std::fill(std::begin(Program), std::end(Program), 0);
    // Until its meter or division is set, a new song's bars are nBarLength (480) ticks long.
    Meters = TMeterMap(nDivision, TMeter{}, {});
    InitEngine();
}

TSong::~TSong()
{
    ShutDownEngine();
    for (int i = 0; i < nTracks; ++i)
        delete Track[i];
    delete npLatestTime;
}

TTrack* TSong::GetTrack(int i) const
{
    if (i == nTracks && tpCurrentRec)
        return tpCurrentRec; // the track being recorded, not yet counted
    return (i >= 0 && i < nTracks) ? Track[i] : nullptr;
}

TTrack* TSong::AppNewTrack()
{
    if (nTracks >= kMaxTracks)
        return nullptr;
    Track[nTracks] = new TTrack(this);
    nDelta = 0;
    return Track[nTracks++];
}

TTrack* TSong::InsertNewTrack(int i)
{
    if (i >= nTracks)
        return AppNewTrack();
    if (nTracks >= kMaxTracks)
        return nullptr;
    i = std::max(i, 0);
    std::move_backward(Track + i, Track + nTracks, Track + nTracks + 1);
    Track[i] = new TTrack(this);
    ++nTracks;
    return Track[i];
}

void TSong::DeleteTrack(int i)
{
    if (i < 0 || i >= nTracks)
        return;
    // A solo pointer to the deleted track would dangle (and could match a later track).
    if (tpSolo == Track[i])
        tpSolo = nullptr;
    delete Track[i];
    std::move(Track + i + 1, Track + nTracks, Track + i);
    Track[--nTracks] = nullptr;
    SetLength();
}

bool TSong::SetDivision(Ticks division)
{
    if (division <= 0)
        return false;
    nDivision = division;
    SetBarLength();
    return true;
}

bool TSong::SetMeterUp(int beats)
{
    return SetMeter(beats, nMeterDown);
}

bool TSong::SetMeter(const TMeter& meter)
{
    if (!SetMeterMap(meter, MeterChanges, true))
        return false;
    MeterEvent = true;
    return true;
}

void TSong::SetBarLength()
{
    nBarLength = MeterBarLength(nMeterUp, nMeterDown, nDivision);
    Meters = TMeterMap(nDivision, GetMeter(), MeterChanges);
    for (int i = 0; i < nTracks; ++i)
        Track[i]->StampBars();
    if (tpCurrentRec)
        tpCurrentRec->StampBars();
}

bool TSong::SetMeterMap(const TMeter& first, std::vector<TMeterChange> changes, bool keepTicks)
{
    if (!MeterUsable(first) || IsPlaying() || IsTimerRunning())
        return false;
    std::erase_if(changes, [](const TMeterChange& c) { return c.nTick <= 0 || !MeterUsable(c.meter); });
    std::stable_sort(changes.begin(), changes.end(),
                     [](const TMeterChange& a, const TMeterChange& b) { return a.nTick < b.nTick; });
    std::vector<TMeterChange> kept;
    kept.reserve(changes.size());
    for (const TMeterChange& c : changes) {
        if (!kept.empty() && kept.back().nTick == c.nTick)
            kept.back() = c;
        else
            kept.push_back(c);
    }
    if (first == GetMeter() && kept == MeterChanges)
        return true;
    const TMeterMap old = Meters;
    std::vector<TTrackImage> images;
    if (keepTicks)
        images = TakeBarredTracks(*this);
    nMeterUp = first.nNumerator;
    nMeterDown = first.nDenominator;
    nMeterClocks = first.nClocks;
    nMeter32nds = first.n32nds;
    MeterChanges = std::move(kept);
    SetBarLength();
    if (keepTicks)
        PutRebarredTracks(*this, images, old);
    SetLength();
    return true;
}

bool TSong::SetMeter(int numerator, int denominator)
{
    if (numerator == nMeterUp && denominator == nMeterDown)
        return SetMeter(GetMeter()); // the same meter keeps its clocks and 32nds
    return SetMeter(DefaultMeter(numerator, denominator));
}

int TSong::GetTempo() const
{
    return static_cast<int>(std::max(1L, std::lround(GetTempoBpm())));
}

bool TSong::SetTempo(int tempo)
{
    if (tempo <= 0)
        return false;
    return SetTempoMicros(static_cast<std::int32_t>(std::max(1LL, std::llround(60000000.0 / tempo))));
}

bool TSong::SetTempoBpm(double bpm)
{
    if (!(bpm > 0.0) || !std::isfinite(bpm))
        return false;
    const double micros = std::floor(60000000.0 / bpm + 0.5);
    if (micros < 1.0 || micros > double(std::numeric_limits<std::int32_t>::max()))
        return false;
    return SetTempoMicros(static_cast<std::int32_t>(micros));
}

bool TSong::SetTempoMicros(std::int32_t micros)
{
    if (micros <= 0)
        return false;
    fTickTime = TempoTickTime(micros, nDivision);
    nTempoMicros = micros;
    TempoEvent = true;
    return true;
}

void TSong::SetLength()
{
    nBars = 0;
    for (int i = 0; i < nTracks; ++i)
        nBars = std::max(nBars, Track[i]->GetBarsNum());
    nSongLength = Meters.BarStart(static_cast<std::int32_t>(std::min<Ticks>(nBars, INT32_MAX)));
}

void TSong::SetName(const char* name)
{
    CopyBounded(acSongName, name, kNameSize);
    // The title is the first track's name: that track keeps the whole text (its kept name
    // event), and its SetName comes back here only when the name shown changed.
    if (nTracks > 0 && Track[0])
        Track[0]->SetName(name);
}

void TSong::GetName(char* name) const
{
    CopyBounded(name, acSongName, kNameSize);
}

void TSong::SetCopyWrite(const char* text)
{
    char shown[kCopyWriteSize];
    CopyBounded(shown, text, kCopyWriteSize);
    if (std::strcmp(shown, acCopyWrite) == 0)
        return; // unchanged: a kept notice keeps its whole bytes
    std::memcpy(acCopyWrite, shown, sizeof acCopyWrite);
    // The notice the file gave (in whichever track) takes the new text whole.
    for (int i = 0; i < nTracks; ++i) {
        if (TRawEvent* kept = Track[i] ? Track[i]->FindKeptMeta(0x02) : nullptr) {
            kept->SetData(reinterpret_cast<const unsigned char*>(text), static_cast<std::uint32_t>(std::strlen(text ? text : "")));
            break;
        }
    }
}

void TSong::GetCopyWrite(char* text) const
{
    CopyBounded(text, acCopyWrite, kCopyWriteSize);
}

int TSong::GetChannelProgram(int ch) const
{
    return (ch >= 1 && ch <= 16) ? Program[ch].load() : 0;
}


