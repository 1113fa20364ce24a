// SaveFile: the whole song to a hidden temporary file beside the target (.NAME.XXXXXX), which
// replaces the target only once every byte is written and on disk; a failed save leaves the old
// file as it was. A symbolic link is saved through: the file it leads to is replaced, the link
// stays (see save_target.h); a folder, device, pipe or socket is refused with nothing written.
#include <cerrno>
#include <cstdio>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "midifile/midifile_io.h"
#include "midifile/save_target.h"

namespace {

// The new file gets the old file's permissions, or the usual ones for a new file.
void SetMode(int fd, const char* target)
{
    struct stat st;
    if (::stat(target, &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
        return;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
}

} // namespace

int TMidiFileIO::SaveFile(const char* fpFileName)
{
    if (!fpFileName || !*fpFileName)
        return kCannotOpen;
    // A hidden name beside the target: a save cut short by a crash leaves no visible clutter.
    const TSaveTarget resolved = ResolveSaveTarget(fpFileName);
    if (!resolved.refusal.empty()) {
        errno = EINVAL;
        return kCannotOpen;
    }
    const std::string& target = resolved.path;
    const std::size_t slash = target.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    std::string temp = target.substr(0, base) + "." + target.substr(base) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return kCannotOpen;
    SetMode(fd, target.c_str());
    std::FILE* out = ::fdopen(fd, "wb");
    if (!out) {
        ::close(fd);
        ::unlink(temp.c_str());
        return kCannotOpen;
    }
    // The buffer is ours, on the stack as ReadFile's is; it outlives the stream.
    char buffer[kStreamBuffer];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);

    BeginWrite(out);
    WriteHeaderChunk(out);
    for (int t = 0; t < Song()->GetTracksNum(); ++t)
        WriteTrackChunk(t, out);

    const bool flushed = std::fflush(out) == 0 && !std::ferror(out) && ::fsync(fd) == 0;
    const bool closed = std::fclose(out) == 0;
    if (!flushed || !closed)
        NoteWriteError(); // buffered bytes fail only when flushed

    if (bWriteFailed || std::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return kWriteFailed;
    }
    return kOk;
}
