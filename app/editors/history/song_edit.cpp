// TSongEdit: the one entry point of edits into the main window's history. User-interface thread.
#include "editors/history/song_edit.h"

#include "frame/engine_link.h"
#include "frame/seq.h"
#include "songcore/song.h"
#include "ui/provider.h"

// The answer comes from the engine in use at the moment of the call, so it can differ between two
// calls in the same message; a song that is neither playing nor recording gives None.
TEditBlock SongEditBlock(TSeqWindow& main)
{
    TSong* s = main.Song();
    if (!s) return TEditBlock::NoSong;
    TSongEngine& e = SongEngine();
    // A recording first: while one runs the song plays too, and the word is about recording.
    if (e.IsRecording(*s)) return TEditBlock::Recording;
    if (e.IsPlaying(*s)) return TEditBlock::Playing;
    return TEditBlock::None;
}

const char* SongEditRefusalText(TEditBlock block)
{
    switch (block) {
    case TEditBlock::Playing: return "The song is playing. Stop it first, then make the change.";
    case TEditBlock::Recording: return "A recording is under way. Stop it first, then make the change.";
    default: return "";
    }
}

const char* SongEditRefusalWord(TEditBlock block)
{
    switch (block) {
    case TEditBlock::Playing: return "PLAYING: NO EDIT";
    case TEditBlock::Recording: return "RECORDING: NO EDIT";
    default: return "";
    }
}

// Only Playing and Recording reach the message box, whose title follows the block.
bool MayEditSong(TSeqWindow& main)
{
    const TEditBlock block = SongEditBlock(main);
    if (block == TEditBlock::None) return true;
    if (block == TEditBlock::NoSong) return false;
    ShowMessageBox(&main, SongEditRefusalText(block), block == TEditBlock::Playing ? "Song Is Playing" : "Recording",
                   MB_OK | MB_ICONINFORMATION);
    return false;
}

// Without a song open_ stays false, so the naming methods below and the destructor do nothing: no
// step is begun or ended.
TSongEdit::TSongEdit(TSeqWindow& main, int key) : main_(main), key_(key)
{
    if (!main_.spSong) return;
    main_.History.Begin(*main_.spSong);
    open_ = true;
}

// End receives key_ so that History can join this step to the one before it. The Undo menu is
// refreshed only when End returns true, and that refresh is also what makes the event lists read
// the song again.
TSongEdit::~TSongEdit()
{
    if (!open_) return;
    if (main_.History.End(key_)) main_.UpdateUndoMenu();
}

// The true flag covers the track's content as well as its properties. TrackProperties passes
// false.
TSongEdit& TSongEdit::Track(int i)
{
    if (open_) main_.History.TouchTrack(i, true);
    return *this;
}

TSongEdit& TSongEdit::TrackProperties(int i)
{
    if (open_) main_.History.TouchTrack(i, false);
    return *this;
}

// This touches only the tracks that exist now, 0 .. count-1. A track inserted later in the step is
// named with Inserted.
TSongEdit& TSongEdit::AllTrackProperties()
{
    if (open_)
        for (int i = 0; i < main_.spSong->GetTracksNum(); ++i) main_.History.TouchTrack(i, false);
    return *this;
}

TSongEdit& TSongEdit::Settings()
{
    if (open_) main_.History.TouchSettings();
    return *this;
}

TSongEdit& TSongEdit::Inserted(int i)
{
    if (open_) main_.History.TrackInserted(i);
    return *this;
}

TSongEdit& TSongEdit::Removing(int i)
{
    if (open_) main_.History.RemovingTrack(i);
    return *this;
}

// emplace builds the uncopyable TSongEdit in place with key 0 and names the track at once, before
// the press changes it. Close destroys it, and that ends the step.
void THeldEdit::Open(TSeqWindow& main, int track)
{
    if (edit_) return;
    edit_.emplace(main).Track(track);
}
