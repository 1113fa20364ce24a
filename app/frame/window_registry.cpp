/*
 * Keeps one static table from window address to handle; a lookup answers only while the handle is
 * still alive.
 */
#include "frame/window_registry.h"

#include <unordered_map>

#include "ui/window.h"

namespace {
std::unordered_map<const void*, HWND>& Registry()
{
    static std::unordered_map<const void*, HWND> map;
    return map;
}
}  // namespace

void RegisterSeqWindow(const TWindow* w, HWND hwnd)
{
    if (w) Registry()[w] = hwnd;
}

TWindow* LiveSeqWindow(const void* p)
{
    if (!p) return nullptr;
    auto& map = Registry();
    const auto it = map.find(p);
    if (it == map.end()) return nullptr;
    // The entry of a dead handle is erased here, so that address answers null until it is
    // registered again.
    if (!IsWindowAlive(it->second)) {
        map.erase(it);
        return nullptr;
    }
    return TWindow::FromHandle(it->second);
}
