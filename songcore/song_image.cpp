// Value copies of tracks and song settings, taken and put back exactly. Program thread.
#include "songcore/song_image.h"

#include <unordered_map>

#include "songcore/song.h"

namespace {
// Flattens one event into a fixed-layout image, filling only the fields its type uses. For a Raw
// event the data bytes are appended to the shared raws list, and the image keeps that string's
// index, so the first two raw events imaged take indices 0 and 1.
TEventImage ImageOf(const TEvent& e, std::vector<std::string>& raws)
{
    TEventImage i;
    i.start = e.GetStart();
    i.type = static_cast<std::int16_t>(e.GetType());
    if (e.GetType() == EventType::Note) {
        const auto& n = static_cast<const TNote&>(e);
        i.duration = n.GetDuration();
        i.pitch = static_cast<std::int16_t>(n.GetPitch());
        i.velocity = static_cast<std::int16_t>(n.GetVelocity());
        i.release = static_cast<unsigned char>(n.GetRelease());
        // The 16-bit nOffPlace is split across d2 (low byte) and d3 (high byte). For example,
        // 0x1234 is stored as d2 = 0x34 and d3 = 0x12, and EventOf joins the two bytes back
        // together.
        i.d2 = static_cast<unsigned char>(n.nOffPlace & 0xFF); // notes have no data bytes
        i.d3 = static_cast<unsigned char>(n.nOffPlace >> 8);
        i.channel = static_cast<unsigned char>(n.GetChannel());
    } else if (e.GetType() == EventType::Ctrl) {
        const auto& c = static_cast<const TCtrl&>(e);
        i.d1 = c.Getd1();
        i.d2 = c.Getd2();
        i.d3 = c.Getd3();
        i.channel = static_cast<unsigned char>(c.GetChannel());
    } else if (e.GetType() == EventType::Raw) {
        const auto& r = static_cast<const TRawEvent&>(e);
        i.d1 = static_cast<unsigned char>(r.GetStatus());
        i.d2 = static_cast<unsigned char>(r.GetMetaType());
        // Duration is used as the index into raws. It is read before the push, so it names the
        // string appended on the next line.
        i.duration = static_cast<Ticks>(raws.size());
        raws.emplace_back(reinterpret_cast<const char*>(r.GetData()), r.GetLength());
    }
    return i;
}

// Builds a new heap event from an image for the caller to hand to the track. A type that is
// neither Note nor Raw is rebuilt as a TCtrl with its three data bytes and channel.
TEvent* EventOf(const TEventImage& i, const std::vector<std::string>& raws)
{
    if (i.type == EventType::Note) {
        auto* note = new TNote(i.start, i.duration, i.pitch, i.velocity, i.release, i.channel);
        note->nOffPlace = static_cast<std::uint16_t>(i.d2 | i.d3 << 8);
        return note;
    }
    if (i.type == EventType::Raw) {
        // at() throws std::out_of_range when the index is not in raws, so an image must be rebuilt
        // with the raws list it was taken with.
        const std::string& data = raws.at(static_cast<std::size_t>(i.duration));
        return new TRawEvent(i.start, i.d1, i.d2, reinterpret_cast<const unsigned char*>(data.data()),
                             static_cast<std::uint32_t>(data.size()));
    }
    return new TCtrl(i.start, i.d1, i.d2, i.d3, i.channel);
}

// All indices and offsets in an image are 32-bit, so sizes are narrowed here.
std::uint32_t Size(std::size_t n) { return static_cast<std::uint32_t>(n); }
}  // namespace

// Estimates memory use from capacities rather than sizes, so reserved but unused slots count too,
// along with the capacity of every raw string.
std::size_t TTrackImage::Bytes() const
{
    std::size_t raw = raws.capacity() * sizeof(std::string);
    for (const std::string& r : raws) raw += r.capacity();
    return raw + sizeof(TTrackImage) + properties.name.capacity() + properties.instrument.capacity() +
           (starting.capacity() + events.capacity()) * sizeof(TEventImage) +
           (barEnd.capacity() + unfinished.capacity() + unfinishedEnd.capacity() + ctrlList.capacity() +
            ctrlEnd.capacity()) *
               sizeof(std::uint32_t);
}

// Properties are always taken; with content false the image stays without content, and
// PutTrackImage restores only the properties. Events are flattened in bar order, and barEnd[i] is
// one past the last event of bar i, so bars with 3 and 2 events give {3, 5}. Each bar's unfinished
// and ctrl nodes are stored as indices into events, each list with its own running end offsets.
TTrackImage TakeTrackImage(const TTrack& t, bool content)
{
    TTrackImage image;
    TTrackProperties& p = image.properties;
    p.name = t.GetName();
    p.instrument = t.GetInstrument();
    p.channel = t.GetChannel();
    p.transpose = t.GetTranspose();
    p.mute = t.GetMute();
    p.loop = t.GetLoop();
    p.volume = t.GetOwnVolume();
    if (!content) return image;
    image.hasContent = true;
    for (const TEventList* n = t.GetCtrl(); n; n = n->Next()) image.starting.push_back(ImageOf(*n->GetEvent(), image.raws));
    const auto bars = static_cast<std::size_t>(t.GetBarsNum());
    image.barEnd.reserve(bars);
    image.unfinishedEnd.reserve(bars);
    image.ctrlEnd.reserve(bars);
    // Where each event went, for the lists that point back at events of this or earlier bars.
    std::unordered_map<const TEvent*, std::uint32_t> index;
    for (const TBar* b = t.GetFirst(); b; b = b->Next()) {
        for (const TEvent* e = b->GetFirst(); e; e = e->Next()) {
            // The index is recorded before the push, so it is the event's position in events.
            index.emplace(e, Size(image.events.size()));
            image.events.push_back(ImageOf(*e, image.raws));
        }
        image.barEnd.push_back(Size(image.events.size()));
        // at() throws unless the node's event has already been imaged, that is, it lies in this
        // bar or an earlier bar of the same track.
        for (const TEventList* n = b->GetUnfinished(); n; n = n->Next()) image.unfinished.push_back(index.at(n->GetEvent()));
        image.unfinishedEnd.push_back(Size(image.unfinished.size()));
        for (const TEventList* n = b->GetCtrl(); n; n = n->Next()) image.ctrlList.push_back(index.at(n->GetEvent()));
        image.ctrlEnd.push_back(Size(image.ctrlList.size()));
    }
    return image;
}

// Name, instrument, channel and transpose are always restored. Mute, loop and volume are restored
// only when listening is true. With content, the ctrl list and every bar are replaced by the
// image's.
void PutTrackImage(TTrack& t, const TTrackImage& image, bool listening)
{
    const TTrackProperties& p = image.properties;
    t.SetName(p.name.c_str());
    t.SetInstrument(p.instrument.c_str());
    t.SetChannel(p.channel);
    t.SetTranspose(p.transpose);
    if (listening) {
        t.SetMute(p.mute);
        t.SetLoop(p.loop);
        t.SetVolume(p.volume);
    }
    if (!image.hasContent) return;
    // The display positions are read before the bars are deleted, so they can be put back if they
    // still fit the rebuilt track.
    const Ticks barDisplay = t.GetBarDisplayNum(), noteDisplay = t.GetNoteDisplayNum();
    t.DeleteAllCtrl();
    t.DeleteAllBars();
    for (const TEventImage& c : image.starting) t.AppStartingEvent(EventOf(c, image.raws));
    // With both neighbours null on the now empty track, every bar is made in one call and stamped
    // from the meter.
    if (image.BarsNum() > 0) t.InsertBetween(nullptr, nullptr, image.BarsNum());
    // Maps each event image index to its rebuilt event, so the unfinished and ctrl lists can point
    // at the new objects.
    std::vector<TEvent*> made(image.events.size(), nullptr);
    // e, u and c run across all bars, and each bar consumes entries up to its own end offsets.
    std::uint32_t e = 0, u = 0, c = 0;
    std::size_t i = 0;
    for (TBar* b = t.GetFirst(); b; b = b->Next(), ++i) {
        for (; e < image.barEnd[i]; ++e) made[e] = b->AppEvent(EventOf(image.events[e], image.raws));
        // The first node heads the list and each later one goes in right after the head, so
        // they are added head first and then from the last back.
        const std::uint32_t first = u, end = image.unfinishedEnd[i];
        if (first < end) {
            b->AddUnfinished(static_cast<TNote*>(made[image.unfinished[first]]));
            // With stored order a, b, c the calls go a, c, b. c lands after a, then b lands after
            // a and ahead of c, giving a, b, c again.
            for (std::uint32_t k = end; k-- > first + 1;) b->AddUnfinished(static_cast<TNote*>(made[image.unfinished[k]]));
        }
        u = end;
        for (; c < image.ctrlEnd[i]; ++c) b->AppCtrl(static_cast<TCtrl*>(made[image.ctrlList[c]]));
    }
    // A saved display bar is restored only if it is positive and within the new bar count.
    if (barDisplay > 0 && barDisplay <= t.GetBarsNum()) t.MoveBarDisplay(barDisplay);
    if (noteDisplay > 0 && noteDisplay <= t.GetBarsNum()) t.MoveNoteDisplay(noteDisplay);
}

// Channel programs for channels 1 to 16 go into slots 0 to 15.
TSongSettings TakeSongSettings(const TSong& s)
{
    TSongSettings settings;
    settings.name = s.GetName();
    settings.tempo = s.GetTempo();
    settings.tempoMicros = s.GetTempoMicros();
    settings.meter = s.GetMeter();
    settings.meterEvent = s.HasMeterEvent();
    settings.tempoEvent = s.HasTempoEvent();
    settings.volume = s.GetVolume();
    settings.transpose = s.GetTranspose();
    for (int ch = 1; ch <= 16; ++ch) settings.programs[ch - 1] = s.GetChannelProgram(ch);
    settings.programsGiven = s.GetProgramsGiven();
    settings.tempoChanges = s.GetTempoChanges();
    settings.meterChanges = s.GetMeterChanges();
    return settings;
}

// The tempo in microseconds wins when it is positive; otherwise the BPM tempo is used. Tempo,
// meter and the change lists are set only when they differ from the song's, and the meter also has
// to pass MeterUsable. SetTempoChanges leaves the list as it is while the song plays or the timer
// runs.
void PutSongSettings(TSong& s, const TSongSettings& settings)
{
    s.SetName(settings.name.c_str());
    if (settings.tempoMicros > 0) {
        if (settings.tempoMicros != s.GetTempoMicros()) s.SetTempoMicros(settings.tempoMicros);
    } else if (settings.tempo != s.GetTempo()) {
        s.SetTempo(settings.tempo);
    }
    if (MeterUsable(settings.meter) && !(settings.meter == s.GetMeter())) s.SetMeter(settings.meter);
    s.SetMeterEvent(settings.meterEvent);
    s.SetTempoEvent(settings.tempoEvent);
    s.SetVolume(settings.volume);
    s.SetTranspose(settings.transpose);
    for (int ch = 1; ch <= 16; ++ch) s.SetChannelProgram(ch, settings.programs[ch - 1]);
    s.SetProgramsGiven(settings.programsGiven);
    if (settings.tempoChanges != s.GetTempoChanges()) s.SetTempoChanges(settings.tempoChanges);
    if (settings.meterChanges != s.GetMeterChanges()) s.SetMeterChanges(settings.meterChanges);
}
