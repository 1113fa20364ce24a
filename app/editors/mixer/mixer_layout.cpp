/*
 * Builds a TLayout from the parsed template by sorting its controls by id into slider,
 * volume-text, track-text, button and caption places. It then checks that each place holds a
 * control of the expected kind and that the slots step to the right. SlotPitch and Width use the
 * first two sliders' positions to narrow the window for songs of fewer than ten tracks.
 */
#include "editors/mixer/mixer_layout.h"

#include "newres.h"

namespace mixer {

namespace {

constexpr int kSliderId = ID_VOLUME;
constexpr int kVolumeId = ID_STATVOLUME;
constexpr int kTrackId = ID_STATTRACK;
constexpr int kLeftId = ID_BUTTON;
constexpr int kRightId = ID_BUTTON + 1;

bool Expect(const TControlTemplate* c, const char* kind, const std::string& what, std::string& error)
{
    if (!c) {
        error = "the mixer's layout has no " + what;
        return false;
    }
    if (c->kind != kind) {
        error = "the mixer's layout has a " + c->kind + " where the " + what + " should be";
        return false;
    }
    return true;
}

}  // namespace

// Example: sliders at x 10 and 40 give a pitch of 30.
int TLayout::SlotPitch() const { return slider[1]->rect.x - slider[0]->rect.x; }

// Example: a 330-pixel window, a pitch of 30 and 4 tracks give 330 - (10 - 4) * 30 = 150.
int TLayout::Width(int tracks) const { return window.w - (kSlots - SlotCount(tracks)) * SlotPitch(); }

bool ReadLayout(const TDialogTemplate& t, TLayout& out, std::string& error)
{
    out = TLayout{};
    out.window = t.rect;
    int sliders = 0;
    for (const TControlTemplate& c : t.controls) {
        // All sliders share one id, so they are taken in template order and any past the tenth are
        // dropped. The volume and track texts land by their offset from the base id.
        if (c.id == kSliderId && sliders < kSlots) out.slider[sliders++] = &c;
        else if (c.id >= kVolumeId && c.id < kVolumeId + kSlots) out.volume[c.id - kVolumeId] = &c;
        else if (c.id >= kTrackId && c.id < kTrackId + kSlots) out.track[c.id - kTrackId] = &c;
        else if (c.id == kLeftId) out.left = &c;
        else if (c.id == kRightId) out.right = &c;
        else if (c.id == -1 && c.kind == "static") out.captions.push_back(&c);
    }
    for (int i = 0; i < kSlots; ++i) {
        const std::string slot = " of slot " + std::to_string(i);
        if (!Expect(out.slider[i], "vscrollbar", "slider" + slot, error) ||
            !Expect(out.volume[i], "static", "volume text" + slot, error) ||
            !Expect(out.track[i], "static", "track number" + slot, error))
            return false;
    }
    if (!Expect(out.left, "button", "\"<<\" button", error) || !Expect(out.right, "button", "\">>\" button", error))
        return false;
    // This check comes last because SlotPitch reads slider[0] and slider[1], which are only known
    // to be non-null after the loop.
    if (out.SlotPitch() <= 0) {
        error = "the mixer's layout has slot 1 not to the right of slot 0";
        return false;
    }
    return true;
}

}  // namespace mixer
