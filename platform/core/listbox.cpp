#include "core/listbox.h"

TListBox::~TListBox() = default;

int TStringListBox::AddString(const char* text)
{
    lines_.emplace_back(text ? text : "");
    return static_cast<int>(lines_.size() - 1);
}
