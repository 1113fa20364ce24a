// TSeqWindow: the recently opened files below Exit in the File menu, and Space as play and
// stop from every window. User-interface thread.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "frame/engine_link.h"
#include "frame/seq.h"
#include "frame/tape.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/provider.h"

void TSeqWindow::ShowRecentFiles()
{
    RecentFiles.Load();
    TMenu file = GetMenu().GetSubMenu(MENU_FILE);
    if (file.IsNull()) return;
    // The list follows Exit: the items before it keep their positions (the greying of the
    // File menu goes by position), and the list's own items are always available.
    int exit = -1;
    for (int pos = 0; pos < file.GetItemCount(); ++pos)
        if (file.GetItemId(pos) == CM_FILEEXIT) exit = pos;
    if (exit < 0) return;
    while (file.GetItemCount() > exit + 1) file.DeletePosition(exit + 1);
    const std::vector<std::string>& paths = RecentFiles.Paths();
    if (paths.empty()) return;
    file.AppendSeparator();
    const char* home = std::getenv("HOME");
    for (int i = 0; i < static_cast<int>(paths.size()); ++i)
        file.AppendItem(CM_FILERECENT + i, RecentMenuText(i, paths[i], home ? home : ""));
}

void TSeqWindow::RememberFile(const std::string& path)
{
    RecentFiles.Add(path);
    ShowRecentFiles();
}

void TSeqWindow::CmdFileRecent(TMessage& m)
{
    const int i = static_cast<int>(m.WParam) - CM_FILERECENT;
    const std::vector<std::string>& paths = RecentFiles.Paths();
    if (i < 0 || i >= static_cast<int>(paths.size())) return;
    const std::string path = paths[i];
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        ShowMessageBox(this, "The file " + path + " no longer exists. It has been taken off the list of recent files.",
                       "Open Recent File", MB_OK | MB_ICONEXCLAMATION);
        RecentFiles.Remove(path);
        ShowRecentFiles();
        return;
    }
    OpenFile(path);
}

void TSeqWindow::CmdPlayStop()
{
    if (!spSong || !TapeDialog) return;
    TSongEngine& engine = SongEngine();
    // Playing or recording: stop, as the tape panel's Stop. Stopped or paused: as its Play.
    if (engine.IsPlaying(*spSong) && !engine.IsPausing(*spSong)) TapeDialog->TapeStop();
    else TapeDialog->TapePlay();
}
