#pragma once
// TSeqApplication: the application object "SEQ". It loads accelerator table 1 and makes the
// main window "Zelmora"; a file named on the command line is opened once the window is up.
// User-interface thread.
#include <string>

#include "ui/application.h"

class TSong;

/// The line a signal's end prints for song: the song named by its file (or as a new song
/// never saved, with its title when it has one) whose changes are not saved; "" when song is
/// null or unchanged.
std::string UnsavedChangesLine(const TSong* song, int signo);

class TSeqApplication : public TApplication {
public:
    TSeqApplication(int& argc, char** argv, const std::string& resourceDir, const std::string& startFile = {});
    void InitMainWindow() override;
    /// SIGINT or SIGTERM ends the run: the song stops and the devices close as after File Exit,
    /// but no question is asked; unsaved changes are named on standard error.
    void Terminated(int signo) override;
    /// The file to open once the main window is up (before Run).
    void SetStartFile(const std::string& path) { startFile_ = path; }

private:
    std::string startFile_;
};
