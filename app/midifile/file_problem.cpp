/*
 * Builds the one-line read and save error messages, each starting with the path. Open and create
 * failures are checked again on disk to give a more exact reason.
 */
#include "midifile/file_problem.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "midifile/midifile_io.h"
#include "midifile/save_target.h"

namespace {

// Why a file the reader could not open cannot be read.
std::string OpenProblem(const std::string& path)
{
    struct stat st;
    // A missing path gives the system's text for errno, such as "No such file or directory"; a
    // directory gives "not a regular file".
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    return "cannot be read";
}

} // namespace

std::string ReadProblem(int code, const std::string& path)
{
    switch (code) {
    case TMidiFileIO::kCannotOpen: return path + ": " + OpenProblem(path);
    case TMidiFileIO::kNoHeader: return path + ": not a MIDI file (no MThd header)";
    case TMidiFileIO::kNotFormat1: return path + ": not a format 1 MIDI file";
    case TMidiFileIO::kTooLong: return path + ": " + TMidiFileIO::kTooLongText + "; not read";
    case TMidiFileIO::kTrackCut: return path + ": " + TMidiFileIO::kTrackCutText + "; not read";
    default: return path + ": cannot be read (code " + std::to_string(code) + ")";
    }
}

std::string SaveProblem(int code, const std::string& path, int error, const std::string& shown)
{
    if (code == TMidiFileIO::kCannotOpen) {
        // A refusal from ResolveSaveTarget is reported first; only without one is the writer's
        // errno turned into text.
        const TSaveTarget target = ResolveSaveTarget(path);
        if (!target.refusal.empty()) return path + ": not written: " + target.refusal + "; nothing was changed";
        return path + ": cannot be created (" + std::strerror(error) + ")";
    }
    return path + ": not written (" + (shown.empty() ? std::string("write failed") : shown) +
           "); an existing file is left as it was";
}
