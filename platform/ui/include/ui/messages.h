#pragma once
// The window messages, notification codes, command ids and flags of the window library.
// The numbers are the library's own; application messages start at WM_USER (platform core).
#include <cstdint>

#include "core/hooks.h"
#include "core/message.h"

// Window messages (below WM_USER).
constexpr unsigned WM_CREATE = 0x01;       ///< window created; default processing runs SetupWindow
constexpr unsigned WM_DESTROY = 0x02;      ///< window about to be destroyed
constexpr unsigned WM_SIZE = 0x05;         ///< client size changed: X, Y = new width, height
constexpr unsigned WM_SETFOCUS = 0x07;     ///< keyboard focus gained
constexpr unsigned WM_KILLFOCUS = 0x08;    ///< keyboard focus lost
constexpr unsigned WM_CLOSE = 0x10;        ///< close request; default: CanClose, then destroy
constexpr unsigned WM_SETCURSOR = 0x20;    ///< pointer over the client: X, Y; a handler calls SetCursor
constexpr unsigned WM_KEYDOWN = 0x100;     ///< key pressed: WParam = key code (VK_…)
constexpr unsigned WM_KEYUP = 0x101;       ///< key released
constexpr unsigned WM_CHAR = 0x102;        ///< character typed: WParam = character code (13 = Enter)
constexpr unsigned WM_COMMAND = 0x111;     ///< menu, accelerator or button command: WParam = id
constexpr unsigned WM_SYSCOMMAND = 0x112;  ///< system command: WParam = SC_CLOSE or SC_MINIMIZE
constexpr unsigned WM_HSCROLL = 0x114;     ///< window's own horizontal scroll bar: WParam = SB_ code
constexpr unsigned WM_VSCROLL = 0x115;     ///< window's own vertical scroll bar
constexpr unsigned WM_MOUSEMOVE = 0x200;   ///< pointer moved: X, Y client pixels
constexpr unsigned WM_LBUTTONDOWN = 0x201;
constexpr unsigned WM_LBUTTONUP = 0x202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x203;  ///< only for window classes with DoubleClicks
constexpr unsigned WM_RBUTTONDOWN = 0x204;
constexpr unsigned WM_RBUTTONUP = 0x205;
constexpr unsigned WM_MOUSEWHEEL = 0x20A;  ///< wheel turned over the client: WParam = delta (signed 16 bits,
                                           ///< 120 a notch, away from the user positive), X, Y, Keys
constexpr unsigned WM_NOTIFY_CONTROL = 0x300;  ///< internal: a control notification (see TMessage)

// System commands (WM_SYSCOMMAND WParam).
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_RESTORE = 0xF120;

// Dialog command ids and message box answers (IDOK, IDCANCEL, IDYES, IDNO) and the message box
// flags (MB_...) are those of the platform core's hooks.
constexpr unsigned MB_ICONSTOP = MB_ICONERROR;

// Notification codes of controls (TMessage::Code).
constexpr int BN_CLICKED = 0;
constexpr int EN_SETFOCUS = 0x100;
constexpr int EN_KILLFOCUS = 0x200;
constexpr int EN_CHANGE = 0x300;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
// Scroll bar notification codes (also WM_HSCROLL/WM_VSCROLL WParam).
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_THUMBPOSITION = 4;  ///< thumb released at a position
constexpr int SB_THUMBTRACK = 5;     ///< thumb being dragged
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_ENDSCROLL = 8;

// Key codes (WM_KEYDOWN WParam) for the keys the windows look at.
constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_TAB = 0x09;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_DELETE = 0x7F;
constexpr int VK_INSERT = 0xA0;  ///< past the printable keys and F1 .. F24
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;

class TWindow;

/// One message as a handler sees it. Posted and sent messages fill Msg, WParam and LParam;
/// pointer messages also fill X, Y; commands and notifications fill Id, Code and Control.
struct TMessage {
    unsigned Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    int X = 0;                   ///< pointer x in client pixels, or new client width (WM_SIZE)
    int Y = 0;                   ///< pointer y, or new client height
    unsigned Keys = 0;           ///< MK_ flags held during a pointer, wheel or key message
    int Id = 0;                  ///< command or control id
    int Code = 0;                ///< notification code
    TWindow* Control = nullptr;  ///< the control that notified, if any
    LPARAM Result = 0;           ///< what SendMessage returns
    bool DefaultWanted = false;  ///< set by DefWndProc: let the toolkit process the input too
};

constexpr unsigned MK_LBUTTON = 0x1;
constexpr unsigned MK_RBUTTON = 0x2;
constexpr unsigned MK_SHIFT = 0x4;
constexpr unsigned MK_CONTROL = 0x8;
