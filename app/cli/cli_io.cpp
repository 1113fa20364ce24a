#include "cli/cli_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "core/hooks.h"
#include "core/listbox.h"

namespace {

// Why a file the reader could not open cannot be read.
std::string OpenProblem(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return std::strerror(errno);
    if (!S_ISREG(st.st_mode))
        return "not a regular file";
    return "cannot be read";
}

} // namespace

void CliError(const std::string& text)
{
    std::fprintf(stderr, "zelmora: %s\n", text.c_str());
}

int CliReadSong(const std::string& path, TSong& song, TListBox* list)
{
    TCliFileIO io(&song);
    const int code = io.ReadFile(path.c_str(), 0, list);
    switch (code) {
    case TMidiFileIO::kOk: break;
    case TMidiFileIO::kCannotOpen: CliError(path + ": " + OpenProblem(path)); break;
    case TMidiFileIO::kNoHeader: CliError(path + ": not a MIDI file (no MThd header)"); break;
    case TMidiFileIO::kNotFormat1: CliError(path + ": not a format 1 MIDI file"); break;
    case TMidiFileIO::kTooLong: CliError(path + ": " + TMidiFileIO::kTooLongText + "; not read"); break;
    default: CliError(path + ": cannot be read (code " + std::to_string(code) + ")"); break;
    }
    return code;
}

int CliSaveSong(const std::string& path, TSong& song)
{
    TCliBoxes boxes;
    TCliFileIO io(&song);
    const int code = io.SaveFile(path.c_str());
    if (code == TMidiFileIO::kCannotOpen)
        CliError(path + ": cannot be created (" + std::strerror(errno) + ")");
    else if (code != TMidiFileIO::kOk)
        CliError(path + ": not written (" + (boxes.Shown().empty() ? "write failed" : boxes.Shown()) +
                 "); an existing file is left as it was");
    return code;
}

TCliBoxes::TCliBoxes() { SetMessageBoxHook(&TCliBoxes::Show, this); }

TCliBoxes::~TCliBoxes() { SetMessageBoxHook(nullptr, nullptr); }

int TCliBoxes::Show(void* self, HWND, const char* text, const char* caption, unsigned flags)
{
    auto* boxes = static_cast<TCliBoxes*>(self);
    if (!boxes->shown_.empty())
        boxes->shown_ += "; ";
    const std::string cap = caption ? caption : "";
    boxes->shown_ += (cap.find_first_not_of(' ') == std::string::npos ? "" : cap + ": ") + (text ? text : "");
    return DefaultMessageBoxAnswer(flags);
}

bool CliNumber(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoi(text);
    return true;
}
