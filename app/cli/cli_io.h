#pragma once
// What the command-line modes share: the file reader and writer on a song of their own, the
// one-line error reports, the message boxes the libraries show (kept as text, since there is
// no window), and the numbers of device selections.
#include <string>

#include "midifile/midifile_io.h"

/// The reader and writer on a given song.
class TCliFileIO : public TMidiFileIO {
public:
    explicit TCliFileIO(TSong* song) : song_(song) {}
    TSong* Song() override { return song_; }

private:
    TSong* song_;
};

/// Prints "zelmora: <text>" and a newline on standard error.
void CliError(const std::string& text);

/// Reads path into song (new and empty), its listing into list (may be null). A non-zero code
/// is reported as one line on standard error; returns the reader's code.
int CliReadSong(const std::string& path, TSong& song, TListBox* list = nullptr);
/// Saves song to path; a non-zero code is reported as one line. Returns the writer's code.
int CliSaveSong(const std::string& path, TSong& song);

/// Flushes standard output. When that or an earlier write to it failed, says so in one line on
/// standard error and returns 74; otherwise 0.
int CliFinishOutput();

/// While it lives, message boxes are answered with their default button and their text kept.
class TCliBoxes {
public:
    TCliBoxes();
    ~TCliBoxes();
    TCliBoxes(const TCliBoxes&) = delete;
    TCliBoxes& operator=(const TCliBoxes&) = delete;
    /// The texts shown so far as "caption: text", joined by "; " ("" when none).
    const std::string& Shown() const { return shown_; }

private:
    static int Show(void* self, HWND, const char* text, const char* caption, unsigned flags);
    std::string shown_;
};

/// Parses a whole non-negative decimal number of at most 9 digits; false otherwise.
bool CliNumber(const std::string& text, int& value);
