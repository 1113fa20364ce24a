/*
 * Offers, after the reader stopped at a format 0 file, to read it again with one track per
 * channel. On Yes the window's song is deleted and replaced by a fresh one filled by ReadFormat0.
 * The listing is cleared and refilled, the file name is stored and the song is marked unmodified.
 */
#include "frame/seq_import.h"

#include <cstdio>

#include "frame/seq.h"
#include "frame/viewmidi.h"
#include "ui/cursor.h"
#include "ui/provider.h"

int OfferFormat0Split(TSeqWindow& w, int code)
{
    // The reader stops at the header of a file that is not format 1, having stored its format.
    if (code != TMidiFileIO::kNotFormat1 || !w.spSong || w.spSong->GetFormat() != 0)
        return code;
    if (ShowMessageBox(&w, kFormat0Question, kFormat0Caption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return code;

    TWaitCursor wait;
    TVirtualListControl* list = w.ViewMidiWindow ? w.ViewMidiWindow->ListBox : nullptr;
    if (list)
        list->ClearList();
    delete w.spSong;
    w.spSong = new TSong(w.Handle());
    const int split = w.ReadFormat0(w.FileName.c_str(), list ? &w.ViewMidiWindow->Lines : nullptr);
    if (list)
        list->LinesChanged();
    std::snprintf(w.spSong->acFileName, sizeof w.spSong->acFileName, "%s", w.FileName.c_str());
    w.spSong->ClearFileModify();
    // The caller goes on with ReadFormat0's code as it would with the reader's.
    return split;
}
