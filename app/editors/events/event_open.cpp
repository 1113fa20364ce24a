// TSeqWindow's Display Events command and the registry of the open event lists.
#include "editors/events/event_open.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editors/events/event_window.h"
#include "editors/notes/note_window.h"
#include "frame/seq.h"
#include "ui/provider.h"

namespace {
// A list that is open, with the main window that opened it; the reference reads null once the
// window is gone.
struct TOpenList {
    TSeqWindow* main;
    TWindowRef<TEventWindow> window;
};

// The lists open now, with the main window each belongs to; dead ones are dropped as found.
std::vector<TOpenList>& OpenLists()
{
    // One registry serves every main window; entries are matched by main pointer.
    static std::vector<TOpenList> lists;
    // Entries whose window has gone are pruned on each access, so callers only see live lists.
    std::erase_if(lists, [](const TOpenList& l) { return !l.window.Get(); });
    return lists;
}

// The characters an answer may hold: a buffer of this size, as the note window's question.
constexpr int kAnswerBuffer = 4;
} // namespace

TEventWindow* EventWindowOf(TSeqWindow& main, int track)
{
    for (const TOpenList& l : OpenLists())
        if (l.main == &main && l.window->TrackIndex() == track) return l.window.Get();
    return nullptr;
}

TEventWindow* OpenEventWindow(TSeqWindow& main, int track)
{
    // Without a song, or with an index out of range, nothing opens.
    if (!main.spSong || track < 0 || track >= main.spSong->GetTracksNum()) return nullptr;
    // A track has at most one open list: asking again brings that list forward.
    if (TEventWindow* w = EventWindowOf(main, track)) {
        w->BringToTop();
        return w;
    }
    auto* w = new TEventWindow(&main, track);
    w->Create();
    OpenLists().push_back({&main, w});
    w->BringToTop();
    return w;
}

void EventWindowsSongChanged(TSeqWindow& main)
{
    for (const TOpenList& l : OpenLists())
        if (l.main == &main) l.window->SongChanged();
}

void TellEventWindows(TSeqWindow& main, unsigned msg, WPARAM w, LPARAM l)
{
    for (const TOpenList& o : OpenLists())
        if (o.main == &main) o.window->PostMessage(msg, w, l);
}

void CloseEventWindows(TSeqWindow& main)
{
    // The windows are gathered before any is closed, so closing does not run inside the loop over
    // the registry.
    std::vector<TEventWindow*> closing;
    for (const TOpenList& l : OpenLists())
        if (l.main == &main) closing.push_back(l.window.Get());
    for (TEventWindow* w : closing) w->CloseWindow();
}

void TSeqWindow::CmdDisplayEvents()
{
    if (!spSong) return;
    std::string answer;
    if (!InputDialog(this, "Display Events", "What is the track number?", answer, kAnswerBuffer)) return;
    // Only digits are taken, so a negative or signed track never reaches stoi; an empty or refused
    // answer does nothing.
    if (answer.empty() || !std::all_of(answer.begin(), answer.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return;
    const int track = std::stoi(answer);
    if (track >= spSong->GetTracksNum()) {
        const int n = spSong->GetTracksNum();
        // Example: 5 tracks give "tracks 0 to 4", 1 gives "only track 0", 0 gives "no tracks".
        const std::string tracks = n == 0 ? "no tracks" : n == 1 ? "only track 0" : "tracks 0 to " + std::to_string(n - 1);
        ShowMessageBox(this, "There is no track " + std::to_string(track) + ": the song has " + tracks + ".",
                       "Display Events", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    OpenEventWindow(*this, track);
}

void TNoteWindow::CmdEvents()
{
    if (Parent) OpenEventWindow(*Parent, nTrack);
}
