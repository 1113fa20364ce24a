#pragma once
// The mixer's arithmetic: which ten consecutive tracks its slots show (kept in the song), the
// slider position of a volume, and how many slots a song shows. No window code; any thread.
namespace mixer {

constexpr int kSlots = 10;       ///< sliders at most
constexpr int kMaxVolume = 10;   ///< a track's volume runs 0 .. 10

/// Pulls the slots back so that they show consecutive tracks that all exist: the first slot
/// stays where it was unless the last would pass the last track. Returns true when it moved.
bool ClampSlots(int* slots, int tracks);
/// "<<": every slot one track to the left, unless the first shows track 0.
bool ShiftLeft(int* slots);
/// ">>": every slot one track to the right, unless the last shows the last track (or the song
/// has no more tracks than slots).
bool ShiftRight(int* slots, int tracks);
/// The slider position of a volume (0 at the top for the loudest).
int PositionOfVolume(int volume);
/// The volume of a slider position.
int VolumeOfPosition(int position);
/// Sliders shown for a song of `tracks` tracks.
int SlotCount(int tracks);

}  // namespace mixer
