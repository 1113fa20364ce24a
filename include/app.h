#pragma once
// Declarations shared by the program and the song library: the numbers of the notification
// messages. Each is an offset from WM_USER; wParam is 16 bits, lParam pointer-sized.
#include <algorithm>
#include <cstdint>

#include "core/message.h"

// Posted by the song library to the main window.
constexpr unsigned PM_START = WM_USER + 1;       ///< 0, start time in ticks: set up and play from it
constexpr unsigned PM_TIME = WM_USER + 2;        ///< 0, current time in ticks (every beat)
constexpr unsigned PM_NOTE = WM_USER + 3;        ///< the note switched on, by value (TPostedNote)
constexpr unsigned PM_STOP = WM_USER + 4;        ///< 0, stop time in ticks (0 after the end)
constexpr unsigned PM_RECORDNOTE = WM_USER + 7;  ///< the note recorded, by value (TPostedNote)

/// The payload of PM_NOTE and PM_RECORDNOTE: the note's values when it was posted, never a
/// pointer (by the time the message is handled the song may be stopped and the note erased).
/// wParam: the track's index (low byte; the recording track is the index past the last track)
/// and the pitch (high byte). lParam: the note's absolute start tick (low 32 bits) and its
/// duration in ticks (high 32 bits), each limited to 0 .. 2^32 - 1. The bar of the note is
/// start / bar length, its start in that bar start % bar length.
static_assert(sizeof(LPARAM) >= 8, "PM_NOTE carries two 32-bit values in lParam");

struct TPostedNote {
    int track;
    int pitch;
    std::int64_t start;
    std::int64_t duration;
};

inline void PackPostedNote(const TPostedNote& n, WPARAM& w, LPARAM& l)
{
    const auto u32 = [](std::int64_t v) { return static_cast<std::uint64_t>(std::clamp<std::int64_t>(v, 0, 0xFFFFFFFFll)); };
    w = static_cast<WPARAM>((n.track & 0xFF) | ((n.pitch & 0x7F) << 8));
    l = static_cast<LPARAM>(u32(n.start) | (u32(n.duration) << 32));
}

inline TPostedNote UnpackPostedNote(WPARAM w, LPARAM l)
{
    const auto bits = static_cast<std::uint64_t>(l);
    return TPostedNote{w & 0xFF, (w >> 8) & 0x7F, static_cast<std::int64_t>(bits & 0xFFFFFFFFu),
                       static_cast<std::int64_t>(bits >> 32)};
}

// Among the program's windows.
constexpr unsigned PM_RECORD = WM_USER + 8;
constexpr unsigned PM_UPDATE = WM_USER + 11;
constexpr unsigned PM_CHANGETRACK = WM_USER + 21;
constexpr unsigned PM_CHANGEBARS = WM_USER + 22;
constexpr unsigned PM_CHANGENOTE = WM_USER + 23;

/// Kinds of PM_CHANGETRACK (its wParam); lParam's low word is the track index.
constexpr unsigned CHANGETRACK_DELETED = 1;   ///< the track at the index was deleted
constexpr unsigned CHANGETRACK_INSERTED = 2;  ///< a track was inserted (or recorded) at the index
constexpr unsigned CHANGETRACK_CHANGED = 3;   ///< the track's properties changed, or it moved there

/// Posted by the song library when it has something to show that its callbacks may not show
/// themselves: wParam is the report's code, lParam a const TEngineReport* (static storage).
/// The program shows MessageBox(main window, text, caption, flags).
constexpr unsigned PM_REPORT = WM_USER + 30;

/// Codes of PM_REPORT.
constexpr unsigned REPORT_TIMELIMIT = 1; ///< "Too much time" / "Cant Play": the clock would overflow

struct TEngineReport {
    const char* text;
    const char* caption;
    unsigned flags; ///< MB_* flags of core/hooks.h
};
