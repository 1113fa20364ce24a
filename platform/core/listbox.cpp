/*
 * Two list boxes share one interface: one keeps its lines in memory, the other writes each as a
 * text line to a stream.
 */
#include "core/listbox.h"

TListBox::~TListBox() = default;

int TStringListBox::AddString(const char* text)
{
    lines_.emplace_back(text ? text : "");
    return static_cast<int>(lines_.size() - 1);
}

std::string TStringListBox::Line(int index) const
{
    return index >= 0 && index < Count() ? lines_[static_cast<std::size_t>(index)] : std::string();
}

int TStreamListBox::AddString(const char* text)
{
    if (std::fputs(text ? text : "", out_) == EOF || std::fputc('\n', out_) == EOF)
        good_ = false;
    // The index advances even when writing failed; good_ records the failure instead.
    return count_++;
}
