// TSeqWindow: the "print all" window (command 602, also Ctrl+Shift+P) with the listing of
// every track of the song. User-interface thread.
#include "frame/seq.h"
#include "frame/viewmidi.h"
#include "songcore/song.h"
#include "ui/cursor.h"

void TSeqWindow::CmdViewPrintAll()
{
    TPrintAllWindow* w = PrintAllWindow.Get();
    if (!w) {
        w = new TPrintAllWindow(this, "print all");
        PrintAllWindow = w;
        w->Create();
    }
    // A window closed before only hid: it comes back with the listing of the song as it is now.
    w->Show(true);
    w->BringToTop();
    PrintAll();
}

void TSeqWindow::PrintAll()
{
    TPrintAllWindow* w = PrintAllWindow.Get();
    if (!w) return;
    w->ListBox->ClearList();
    if (!spSong) return;
    TWaitCursor wait;  // a long song lists many lines
    for (int i = 0; i < spSong->GetTracksNum(); ++i) spSong->GetTrack(i)->Print(w->ListBox);
}
