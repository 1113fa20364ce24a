/*
 * Tests, before Qt starts, whether the display server that Qt would pick accepts a connection, and
 * returns an empty string or a one-line reason. CheckDisplay chooses X11 or Wayland from
 * QT_QPA_PLATFORM, else from DISPLAY and WAYLAND_DISPLAY. For X11 the display name is parsed, then
 * the local socket is tried (abstract, then on disk) or a TCP port on the named host. For Wayland
 * the compositor socket under XDG_RUNTIME_DIR is tried. Every probe connects and closes at once;
 * nothing is kept.
 */
#include "ui/display_check.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// An abstract name begins with a NUL byte, which the zeroed address already holds, so the path is
// copied one byte further on.
bool ConnectUnix(const std::string& path, bool abstract)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    // The path must leave at least one byte free in sun_path, or the probe fails without
    // connecting.
    if (path.size() + offset >= sizeof(addr.sun_path)) {
        ::close(fd);
        return false;
    }
    std::memcpy(addr.sun_path + offset, path.data(), path.size());
    // The length counts just the name with no trailing NUL, so an abstract name matches exactly.
    const socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0;
    ::close(fd);
    return ok;
}

bool ConnectTcp(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0) return false;
    bool ok = false;
    // Each resolved address is tried in turn until one connects.
    for (addrinfo* a = res; a && !ok; a = a->ai_next) {
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        ok = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        ::close(fd);
    }
    ::freeaddrinfo(res);
    return ok;
}

std::string CheckX11()
{
    const std::string name = Env("DISPLAY");
    if (name.empty())
        return "no display: DISPLAY is not set";
    const TXDisplayName d = ParseXDisplayName(name);
    if (!d.valid) return "no display: DISPLAY=\"" + name + "\" is not a valid X display name";
    bool ok;
    // An empty host or "unix" means the local socket: DISPLAY ":1" tries /tmp/.X11-unix/X1, while
    // "host:2.0" tries TCP port 6002.
    if (d.host.empty() || d.host == "unix") {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(d.display);
        ok = ConnectUnix(path, true) || ConnectUnix(path, false);
    } else {
        ok = ConnectTcp(d.host, 6000 + d.display);
    }
    if (!ok) return "no display: cannot connect to the X server of DISPLAY=\"" + name + "\"";
    return {};
}

std::string CheckWayland()
{
    std::string name = Env("WAYLAND_DISPLAY");
    // With WAYLAND_DISPLAY unset, the name wayland-0 is used.
    if (name.empty()) name = "wayland-0";
    // An absolute name is used as it is; if XDG_RUNTIME_DIR is unset, the path becomes
    // "/wayland-0".
    const std::string path = name[0] == '/' ? name : Env("XDG_RUNTIME_DIR") + "/" + name;
    if (!ConnectUnix(path, false)) return "no display: cannot connect to the Wayland compositor at " + path;
    return {};
}

}  // namespace

TXDisplayName ParseXDisplayName(const std::string& name)
{
    TXDisplayName out;
    // The last colon separates host from number, so "localhost:10.0" gives host "localhost" and
    // display 10, with the screen after the dot dropped.
    const size_t colon = name.rfind(':');
    if (colon == std::string::npos) return out;
    out.host = name.substr(0, colon);
    std::string rest = name.substr(colon + 1);
    const size_t dot = rest.find('.');
    if (dot != std::string::npos) rest = rest.substr(0, dot);
    // From one to six digits only, so stoi can neither fail nor overflow; an empty or non-numeric
    // number returns before valid is set.
    if (rest.empty() || rest.size() > 6) return out;
    for (char c : rest)
        if (c < '0' || c > '9') return out;
    out.display = std::stoi(rest);
    out.valid = true;
    return out;
}

std::string CheckDisplay()
{
    std::string platform = Env("QT_QPA_PLATFORM");
    const size_t colon = platform.find(':');
    // Options after a colon, such as "xcb:..." ones, are dropped before the name is compared.
    if (colon != std::string::npos) platform = platform.substr(0, colon);
    if (platform == "xcb") return CheckX11();
    // A prefix match, so "wayland-egl" counts as Wayland too.
    if (platform.rfind("wayland", 0) == 0) return CheckWayland();
    if (!platform.empty()) return {};  // offscreen, minimal, vnc, eglfs ...: Qt decides
    // Unset: Qt takes X11 when DISPLAY is set, else Wayland when a compositor is announced.
    if (!Env("DISPLAY").empty()) return CheckX11();
    if (!Env("WAYLAND_DISPLAY").empty()) return CheckWayland();
    // Neither variable is set, so the X11 check reports that DISPLAY is not set.
    return CheckX11();
}
