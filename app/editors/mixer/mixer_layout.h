#pragma once
// The mixer's layout as its template "MIXER" gives it: the window with all ten slots, each
// slot's slider, volume text and track number, the two captions and the "<<" / ">>" buttons,
// positions in pixels. Plain data over the parsed template; no window code, any thread.
#include <string>
#include <vector>

#include "editors/mixer/mixer_slots.h"
#include "ui/templates.h"

namespace mixer {

struct TLayout {
    TRect window;  ///< with all ten slots
    const TControlTemplate* slider[kSlots] = {};
    const TControlTemplate* volume[kSlots] = {};
    const TControlTemplate* track[kSlots] = {};
    std::vector<const TControlTemplate*> captions;  ///< the static texts of id -1
    const TControlTemplate* left = nullptr;
    const TControlTemplate* right = nullptr;

    /// Pixels from one slot to the next: slot 1's slider from slot 0's.
    int SlotPitch() const;
    /// Client width for a song of `tracks` tracks: narrower by a pitch per slot not shown.
    int Width(int tracks) const;
};

/// Reads the layout from `t`, which must outlive it. False, with `error` naming the first
/// control that is missing or of the wrong kind, when the template cannot lay out a mixer.
bool ReadLayout(const TDialogTemplate& t, TLayout& out, std::string& error);

}  // namespace mixer
