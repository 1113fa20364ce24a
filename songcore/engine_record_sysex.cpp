// The system-exclusive messages of a recording: a buffer made before the input opens (the
// input callback copies into it and allocates nothing), and the take's kept events made from
// it after the input closed. Program thread.
#include <cstdio>

#include "core/hooks.h"
#include "engine_internal.h"

void TSong::PrepareRecordSysEx()
{
    RecSysExBytes.assign(kRecSysExBytes, 0);
    RecSysEx.assign(kRecSysExCount, TRecSysEx{0, 0, 0});
    nRecSysEx = nRecSysExUsed = nRecSysExDropped = 0;
}

void TSong::StoreRecordSysEx()
{
    TTrack* track = tpCurrentRec;
    for (std::size_t i = 0; i < nRecSysEx && track; ++i) {
        const TRecSysEx& m = RecSysEx[i];
        const std::int32_t index = Meters.BarAt(m.tick);
        // The F0 form: the status byte, then the data with the F7 that ends them.
        auto* kept = new TRawEvent(m.tick - Meters.BarStart(index), 0xF0, 0, RecSysExBytes.data() + m.offset + 1,
                                   m.length - 1);
        TBar* bar = track->GetFirst() ? track->MakeNext(track->GetFirst(), index)
                                      : track->InsertBetween(nullptr, nullptr, index + 1);
        bar->PutEvent(kept);
    }
    if (nRecSysExDropped > 0) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "%zu system-exclusive messages did not fit the recording's buffer (%zu KiB, %zu messages) "
                      "and were not recorded",
                      nRecSysExDropped, kRecSysExBytes / 1024, kRecSysExCount);
        MessageBox(hwndMain, text, "Recording", MB_OK | MB_ICONWARNING);
    }
    RecSysExBytes = {};
    RecSysEx = {};
    nRecSysEx = nRecSysExUsed = nRecSysExDropped = 0;
}
