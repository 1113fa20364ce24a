/*
 * Builds the application object "SEQ" and its main window. The constructor keeps the start file,
 * and InitMainWindow hands it to a new TSeqWindow before making that the main window. When a
 * signal ends the run, Terminated asks UnsavedChangesLine for a sentence about the main window's
 * song and writes it to standard error only when the song has unsaved changes.
 */
#include "frame/seq_app.h"

#include <cstdio>
#include <cstring>

#include "frame/seq.h"
#include "songcore/songcore.h"

TSeqApplication::TSeqApplication(int& argc, char** argv, const std::string& resourceDir, const std::string& startFile)
    : TApplication("SEQ", argc, argv, resourceDir), startFile_(startFile)
{
    LoadAccelerators("1");
}

void TSeqApplication::InitMainWindow()
{
    auto* w = new TSeqWindow("Zelmora");
    w->StartFile = startFile_;
    SetMainWindow(w);
}

std::string UnsavedChangesLine(const TSong* song, int signo)
{
    if (!song || !song->IsFileModified())
        return "";
    const std::string file = song->acFileName;
    const std::string title = song->GetName();
    // An empty file name means the song was never saved. Its title then decides the wording: title
    // "Tune" gives the new song "Tune" (never saved).
    const std::string which = !file.empty() ? "the song " + file + " since it was last saved"
                              : title.empty() ? std::string("the new song (never saved)")
                                              : "the new song \"" + title + "\" (never saved)";
    return std::string("zelmora: ended by a signal (") + strsignal(signo) + "); the changes to " + which +
           " are not saved.";
}

void TSeqApplication::Terminated(int signo)
{
    // A main window that is not a TSeqWindow gives null here, so the line is empty and nothing is
    // printed.
    auto* w = dynamic_cast<TSeqWindow*>(MainWindow());
    if (const std::string line = UnsavedChangesLine(w ? w->Song() : nullptr, signo); !line.empty())
        std::fprintf(stderr, "%s\n", line.c_str());
}
