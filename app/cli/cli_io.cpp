#include "cli/cli_io.h"

#include <cerrno>
#include <cstdio>

#include "core/hooks.h"
#include "core/listbox.h"
#include "midifile/file_problem.h"

void CliError(const std::string& text)
{
    std::fprintf(stderr, "zelmora: %s\n", text.c_str());
}

int CliReadSong(const std::string& path, TSong& song, TListBox* list)
{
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
    const int error = errno;
    if (code != TMidiFileIO::kOk) CliError(SaveProblem(code, path, error, boxes.Shown()));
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
