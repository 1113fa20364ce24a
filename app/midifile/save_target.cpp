// Where a save writes (see save_target.h).
#include "midifile/save_target.h"

#include <cerrno>
#include <cstring>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The cap on links followed; reaching it refuses the save, so a cycle of links cannot loop
// forever.
constexpr int kMaxLinks = 40; // as the kernel allows in one path

// What a file of this kind is, for the refusal; null for a regular file.
const char* KindOf(mode_t mode)
{
    // Only a regular file yields null, so every other mode gives a refusal phrase; the last return
    // covers modes none of the tests match.
    if (S_ISREG(mode))
        return nullptr;
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISFIFO(mode))
        return "a named pipe (FIFO)";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// The trailing slash is kept so a name can be appended directly: "a/b/c.mid" gives "a/b/", and a
// name without a slash gives "".
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

TSaveTarget ResolveSaveTarget(const std::string& name)
{
    TSaveTarget t{name, ""};
    for (int links = 0;; ++links) {
        struct stat st;
        // lstat examines the link itself rather than its target, so each hop is taken one at a
        // time and counted.
        if (::lstat(t.path.c_str(), &st) != 0)
            return t; // nothing there yet: the save creates it (or finds the folder missing)
        if (!S_ISLNK(st.st_mode)) {
            if (const char* kind = KindOf(st.st_mode))
                t.refusal = (t.path == name ? std::string("it is ") : "it leads to " + t.path + ", ") + kind +
                            ", not a file";
            return t;
        }
        // links counts hops from 0, so the refusal comes only after 40 links have been followed.
        if (links == kMaxLinks) {
            t.refusal = "too many levels of symbolic links";
            return t;
        }
        char buffer[PATH_MAX];
        // One byte is kept spare, and readlink does not terminate the string, so it is built from
        // n below.
        const ssize_t n = ::readlink(t.path.c_str(), buffer, sizeof buffer - 1);
        if (n < 0) {
            t.refusal = std::string("its link cannot be read (") + std::strerror(errno) + ")";
            return t;
        }
        const std::string to(buffer, static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder: link "d/l" naming "x.mid" gives
        // "d/x.mid".
        t.path = !to.empty() && to[0] == '/' ? to : FolderOf(t.path) + to;
    }
}

std::string SaveProblem(const std::string& name)
{
    if (name.empty())
        return "no file name";
    const TSaveTarget t = ResolveSaveTarget(name);
    if (!t.refusal.empty())
        return t.refusal;
    const std::string base = t.path.substr(FolderOf(t.path).size());
    // The probe is a hidden file in the target's folder: for "d/x.mid" it is "d/.x.mid.XXXXXX",
    // whose last six characters mkstemp replaces as it creates the file.
    std::string probe = FolderOf(t.path) + "." + base + ".XXXXXX";
    const int fd = ::mkstemp(probe.data());
    // errno from mkstemp becomes the phrase, for example for a missing folder or a denied
    // permission.
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return "";
}
