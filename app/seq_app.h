#pragma once
// TSeqApplication: the application object "SEQ". It loads accelerator table 1 and makes the
// main window "Zelmora"; a file named on the command line is opened once the window is up.
// User-interface thread.
#include <string>

#include "ui/application.h"

class TSeqApplication : public TApplication {
public:
    TSeqApplication(int& argc, char** argv, const std::string& resourceDir, const std::string& startFile = {});
    void InitMainWindow() override;

private:
    std::string startFile_;
};
