#pragma once
// Opening and closing note windows from the main window and the other editors.
// User-interface thread only.
class TSeqWindow;
class TNoteWindow;
class TSong;

/// Brings the note window of track i to the top, or makes one; null when i is no track.
TNoteWindow* OpenNoteWindow(TSeqWindow& main, int track);
/// The recording's note window for track n (the recording track): made, shown, marked.
TNoteWindow* OpenRecordNoteWindow(TSeqWindow& main, int track);
/// Every open note window ends a drag in progress (a note taken up goes back), before the
/// song starts playing or recording.
void SettleNoteWindows(TSeqWindow& main);
/// Closes the note window of track i at once, before the track is deleted or merged away.
void CloseNoteWindow(TSeqWindow& main, int track);
/// Forgets the zoom remembered for song's note windows: the song is about to go (a later song
/// may be made at the same address and starts at the default scale).
void ForgetZoom(const TSong* song);
