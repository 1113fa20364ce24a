#pragma once
// An ordered list of text lines that lines are appended to. The window library's list box
// implements it for the listing windows; TStringListBox keeps the lines in memory for the
// command line and for tests. Neither sorts.
#include <cstddef>
#include <string>
#include <vector>

#include "core/export.h"

class ZCORE_API TListBox {
public:
    virtual ~TListBox();
    /// Appends one line at the end; returns its index, or a negative value when it was refused.
    virtual int AddString(const char* text) = 0;
};

/// A TListBox that keeps its lines in memory.
class ZCORE_API TStringListBox : public TListBox {
public:
    int AddString(const char* text) override;
    /// The lines appended so far, in order.
    const std::vector<std::string>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};
