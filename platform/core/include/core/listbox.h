#pragma once
// An ordered list of text lines that lines are appended to. The window library's list box
// implements it for the listing windows; TStringListBox keeps the lines in memory for the
// command line and for tests. Neither sorts.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "core/export.h"

class ZCORE_API TListBox {
public:
    virtual ~TListBox();
    /// Appends one line at the end; returns its index, or a negative value when it was refused.
    virtual int AddString(const char* text) = 0;
};

/// A TListBox whose lines can be read back by index and cleared: what a virtual list box of the
/// window library shows, asking only for the lines in view. How the lines are kept is the
/// implementer's (strings, or compact records formatted when asked).
class ZCORE_API TListLines : public TListBox {
public:
    /// The number of lines.
    virtual int Count() const = 0;
    /// Line index (0 .. Count() - 1) as text; "" outside that range.
    virtual std::string Line(int index) const = 0;
    /// Removes every line.
    virtual void Clear() = 0;
};

/// A TListBox that keeps its lines in memory.
class ZCORE_API TStringListBox : public TListLines {
public:
    int AddString(const char* text) override;
    int Count() const override { return static_cast<int>(lines_.size()); }
    std::string Line(int index) const override;
    void Clear() override { lines_.clear(); }
    /// The lines appended so far, in order.
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

/// A TListBox that writes each line to a stream as it comes, followed by a newline, and keeps
/// none of them (the command line's listing). Whether every write succeeded is kept.
class ZCORE_API TStreamListBox : public TListBox {
public:
    explicit TStreamListBox(std::FILE* out) : out_(out) {}
    int AddString(const char* text) override;
    /// False once a line could not be written.
    bool Good() const { return good_; }

private:
    std::FILE* out_;
    int count_ = 0;
    bool good_ = true;
};
