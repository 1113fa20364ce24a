#include "frame/seq_app.h"

#include "frame/seq.h"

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
