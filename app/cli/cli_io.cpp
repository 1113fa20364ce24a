/*
 * Holds the pieces the command-line modes share. Reading refuses a folder and turns a failing code
 * into one error line. Saving keeps a TCliBoxes alive, so any message box text the writer shows
 * joins its error line. CliFinishOutput turns a failed write to standard output into status 74.
 */
#include "cli/cli_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "core/hooks.h"
#include "core/listbox.h"
#include "cli/cli_modes.h"
#include "midifile/file_problem.h"

void CliError(const std::string& text)
{
    std::fprintf(stderr, "zelmora: %s\n", text.c_str());
}

int CliReadSong(const std::string& path, TSong& song, TListBox* list)
{
    // A folder opens for reading, and the reader would list its opening before failing: it is
    // refused here, with nothing listed.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        CliError(path + ": not a regular file (a folder)");
        return TMidiFileIO::kCannotOpen;
    }
    TCliFileIO io(&song);
    const int code = io.ReadFile(path.c_str(), 0, list);
    if (code != TMidiFileIO::kOk) CliError(ReadProblem(code, path));
    return code;
}

int CliSaveSong(const std::string& path, TSong& song)
{
    TCliBoxes boxes;
    TCliFileIO io(&song);
    const int code = io.SaveFile(path.c_str());
    // errno is taken right after the save, before building the message can change it.
    const int error = errno;
    if (code != TMidiFileIO::kOk) CliError(SaveProblem(code, path, error, boxes.Shown()));
    return code;
}

int CliFinishOutput()
{
    // Cleared first so that a stale errno is not reported as the flush's cause.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (flushed && !std::ferror(stdout))
        return 0;
    CliError(std::string("standard output cannot be written") +
             (error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string()));
    return cli_exit::kIoError;
}

TCliBoxes::TCliBoxes() { SetMessageBoxHook(&TCliBoxes::Show, this); }

TCliBoxes::~TCliBoxes() { SetMessageBoxHook(nullptr, nullptr); }

int TCliBoxes::Show(void* self, HWND, const char* text, const char* caption, unsigned flags)
{
    auto* boxes = static_cast<TCliBoxes*>(self);
    if (!boxes->shown_.empty())
        boxes->shown_ += "; ";
    const std::string cap = caption ? caption : "";
    // A caption that is empty or only blanks is left out: caption Error with text Disk full gives
    // "Error: Disk full".
    boxes->shown_ += (cap.find_first_not_of(' ') == std::string::npos ? "" : cap + ": ") + (text ? text : "");
    return DefaultMessageBoxAnswer(flags);
}

bool CliNumber(const std::string& text, int& value)
{
    // At most 9 digits keeps std::stoi within int, since 999999999 is below 2147483647. Leading
    // zeros pass: "007" gives 7.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoi(text);
    return true;
}
