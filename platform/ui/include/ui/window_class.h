#pragma once
// Window styles and window classes by name (class cursor, icon, double clicks, redraw on size).
#include <string>

#include "ui/export.h"

/// Window style flags (TWindow::Attr.Style).
namespace Style {
constexpr unsigned Child = 1u << 0;         ///< lives in its parent's client area
constexpr unsigned Visible = 1u << 1;       ///< shown when created
constexpr unsigned Caption = 1u << 2;       ///< title bar (a captioned child is a frame in the main window)
constexpr unsigned SysMenu = 1u << 3;       ///< system menu and close box
constexpr unsigned SizeBorder = 1u << 4;    ///< resizable frame
constexpr unsigned MinBox = 1u << 5;
constexpr unsigned MaxBox = 1u << 6;
constexpr unsigned HScroll = 1u << 7;       ///< horizontal scroll bar
constexpr unsigned VScroll = 1u << 8;       ///< vertical scroll bar
constexpr unsigned Border = 1u << 9;        ///< thin border (controls, panes)
constexpr unsigned ClipSiblings = 1u << 10; ///< accepted; Qt always clips
constexpr unsigned ClipChildren = 1u << 11; ///< accepted; Qt always clips
constexpr unsigned Popup = 1u << 12;        ///< a top-level window of its own (popup dialogs)
constexpr unsigned DialogFrame = 1u << 13;  ///< a frame without sizing
constexpr unsigned TabStop = 1u << 14;      ///< reached with Tab
constexpr unsigned Disabled = 1u << 15;
constexpr unsigned Overlapped = Caption | SysMenu | SizeBorder | MinBox | MaxBox;
}  // namespace Style

/// Window class styles.
namespace ClassStyle {
constexpr unsigned HRedraw = 1u << 0;       ///< repaint everything when the width changes
constexpr unsigned VRedraw = 1u << 1;       ///< repaint everything when the height changes
constexpr unsigned DoubleClicks = 1u << 2;  ///< receives WM_LBUTTONDBLCLK
}  // namespace ClassStyle

/// What a window class contributes: its style, cursor and icon (resource names; an empty
/// cursor is the arrow, an empty icon none) and whether it paints a white background.
struct TWindowClass {
    std::string name;
    unsigned style = ClassStyle::HRedraw | ClassStyle::VRedraw;
    std::string cursor;
    std::string icon;
    std::string menu;  ///< menu resource of a main window's class
    bool whiteBackground = true;
};
