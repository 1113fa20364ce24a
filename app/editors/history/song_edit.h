#pragma once
// TSongEdit: how every change a person makes to the song enters the undo history. An edit
// makes one, names what it is about to change (before changing it), changes the song, names
// the tracks it inserted, and lets it go: the step closes then, and the Undo and Redo items
// follow. Edits inside an edit join the outer one. Nothing may change the song before its
// TSongEdit is made and the parts named: the step's "before" copies are taken then. An edit
// of tracks, bars or notes first asks MayEditSong. User-interface thread only.
#include <optional>

class TSeqWindow;

/// What keeps the song's tracks, bars and notes from being changed now.
enum class TEditBlock {
    None,
    NoSong,
    Playing,    ///< playing or paused: the timer step walks the tracks
    Recording,  ///< a recording is set up: its track sits in the slot past the last track
};
/// The block on main's song now (read from the engine in use).
TEditBlock SongEditBlock(TSeqWindow& main);
/// The sentence that tells a person why an edit was refused ("" for None and NoSong).
const char* SongEditRefusalText(TEditBlock block);
/// The short form for a status strip ("" for None and NoSong).
const char* SongEditRefusalWord(TEditBlock block);
/// The check every edit of the song's tracks, bars or notes (and Undo and Redo) makes first:
/// true when it may go on. When the song plays or a recording is set up it says so in a
/// message box and returns false; without a song it returns false silently.
bool MayEditSong(TSeqWindow& main);

class TSongEdit {
public:
    /// Opens a step on main's song (a step that records nothing when there is no song).
    /// Steps with the same non-zero key made one after the other join (one scroll bar's moves).
    explicit TSongEdit(TSeqWindow& main, int key = 0);
    ~TSongEdit();
    TSongEdit(const TSongEdit&) = delete;
    TSongEdit& operator=(const TSongEdit&) = delete;

    /// Track i is about to change: its bars, events and properties.
    TSongEdit& Track(int i);
    /// Track i's name, instrument, channel or transposition is about to change.
    TSongEdit& TrackProperties(int i);
    /// Properties of any track may change (a program or instrument is shared by a channel).
    TSongEdit& AllTrackProperties();
    /// The song's title, tempo, volume, transposition or a channel's program is about to change.
    TSongEdit& Settings();
    /// A track was inserted at index i.
    TSongEdit& Inserted(int i);
    /// Track i is about to be removed.
    TSongEdit& Removing(int i);

private:
    TSeqWindow& main_;
    bool open_ = false;
    int key_;
};

/// Keys of edits whose steps join (see TSongEdit).
enum TEditKey : int { EDITKEY_NONE = 0, EDITKEY_TEMPOBAR, EDITKEY_VOLUMEBAR, EDITKEY_TRANSPOSEBAR };

/// A TSongEdit that spans several messages (a note taken up by a press and put down by the
/// release): Open starts it, Close ends it; a second Open while one is open does nothing.
class THeldEdit {
public:
    void Open(TSeqWindow& main, int track);
    void Close() { edit_.reset(); }
    bool IsOpen() const { return edit_.has_value(); }

private:
    std::optional<TSongEdit> edit_;
};
