// TSongEdit: the one entry point of edits into the main window's history. User-interface thread.
#include "editors/history/song_edit.h"

#include "frame/seq.h"
#include "songcore/song.h"

TSongEdit::TSongEdit(TSeqWindow& main, int key) : main_(main), key_(key)
{
    if (!main_.spSong) return;
    main_.History.Begin(*main_.spSong);
    open_ = true;
}

TSongEdit::~TSongEdit()
{
    if (!open_) return;
    if (main_.History.End(key_)) main_.UpdateUndoMenu();
}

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

void THeldEdit::Open(TSeqWindow& main, int track)
{
    if (edit_) return;
    edit_.emplace(main).Track(track);
}
