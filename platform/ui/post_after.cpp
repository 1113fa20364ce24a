/*
 * Posts a message to hwnd after ms milliseconds, using a one-shot timer.
 */
#include "ui/post_after.h"

#include <QTimer>

void PostMessageAfter(HWND hwnd, unsigned ms, unsigned msg, WPARAM wParam, LPARAM lParam)
{
    QTimer::singleShot(static_cast<int>(ms), [=] { ::PostMessage(hwnd, msg, wParam, lParam); });
}
