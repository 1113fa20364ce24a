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

void TSeqApplication::Terminated(int signo)
{
    auto* w = dynamic_cast<TSeqWindow*>(MainWindow());
    const TSong* song = w ? w->Song() : nullptr;
    if (song && song->IsFileModified())
        std::fprintf(stderr, "zelmora: ended by a signal (%s); the song's changes since it was last saved are not saved.\n",
                     strsignal(signo));
}
