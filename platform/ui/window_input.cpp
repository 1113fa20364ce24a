// TWindow, messages in: dispatch through the message map, the default processing, posted and
// sent messages, control notifications, and the conversion of toolkit input (mouse, keys,
// focus) into window messages.
#include "ui/window.h"

#include <algorithm>
#include <cstdint>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include "ui/key_hook.h"
#include "ui/scroller.h"
#include "widgets.h"
#include "window_internal.h"

namespace {

// Maps a Qt key code to a virtual key code, and to 0 for keys without one. For example, Qt::Key_F3
// gives VK_F1 + 2.
int VirtualKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Backspace: return VK_BACK;
    default:
        if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
        // Qt's codes for printable ASCII keys are their character codes, so they pass unchanged.
        // For example, Qt::Key_A is 0x41.
        if (qtKey >= 0x20 && qtKey < 0x7f) return qtKey;  // letters (upper case) and digits
        return 0;
    }
}

// Only the left and right buttons, Shift and Control are reported. The middle button and Alt are
// dropped.
unsigned MouseKeys(Qt::MouseButtons b, Qt::KeyboardModifiers k)
{
    unsigned keys = 0;
    if (b & Qt::LeftButton) keys |= MK_LBUTTON;
    if (b & Qt::RightButton) keys |= MK_RBUTTON;
    if (k & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (k & Qt::ControlModifier) keys |= MK_CONTROL;
    return keys;
}

}  // namespace

const TMessageMap& TWindow::MessageMap() const
{
    static const TMessageMap map(nullptr);
    return map;
}

void TWindow::Dispatch(TMessage& m)
{
    // A window whose destructor is running receives nothing.
    if (w_->dying) return;
    const TMessageMap::Handler* h;
    if (m.Msg == WM_COMMAND) {
        // A command is looked up among the command handlers by its id in WParam, not by message
        // number, and the id is also copied to m.Id.
        m.Id = m.WParam;
        h = MessageMap().Find(TMessageMap::Kind::Command, m.WParam);
    } else {
        h = MessageMap().Find(TMessageMap::Kind::Message, static_cast<int>(m.Msg));
    }
    if (h) (*h)(*this, m);
    else DefWndProc(m);
}

void TWindow::DefWndProc(TMessage& m)
{
    switch (m.Msg) {
    // Children that are not yet created are created here, after the window itself.
    case WM_CREATE: SetupWindow(); break;
    case WM_CLOSE:
        // A window set to hide on close only hides. Otherwise CanClose decides whether it is
        // destroyed.
        if (hideOnClose_) Show(false);
        else if (CanClose()) Destroy();
        break;
    case WM_SYSCOMMAND:
        if (m.WParam == SC_CLOSE) CloseWindow();
        else if (m.WParam == SC_MINIMIZE) Minimize();
        else if (m.WParam == SC_RESTORE) Restore();
        break;
    case WM_SETCURSOR:
        if (QWidget* s = SurfaceWidget(*this)) s->setCursor(w_->classCursor);
        break;
    case WM_LBUTTONDOWN:
        capturing_ = true;
        break;
    case WM_MOUSEMOVE:
        // Auto-scrolling runs only while the left button is held in a pane whose scroller is in
        // AutoMode.
        if (capturing_ && scroller_ && scroller_->AutoMode && pane_) {
            const QWidget* s = SurfaceWidget(*this);
            w_->lastPointer = QPoint(m.X, m.Y);
            if (AutoScrollDirection(m.X, s->width()) || AutoScrollDirection(m.Y, s->height())) {
                scroller_->AutoScroll({m.X, m.Y});
                if (!w_->autoScroll) {
                    // The timer belongs to the client widget, so it is deleted with it, and
                    // ReleaseWidgets clears the pointer.
                    w_->autoScroll = new QTimer(w_->client);
                    // Every 60 ms it scrolls again at the last pointer position, so scrolling goes
                    // on while the pointer stays still near an edge.
                    w_->autoScroll->setInterval(60);
                    QObject::connect(w_->autoScroll, &QTimer::timeout, w_->client, [this] {
                        // Once the button is released or the scroller is gone, the timer stops
                        // itself.
                        if (!capturing_ || !scroller_) return w_->autoScroll->stop();
                        scroller_->AutoScroll({w_->lastPointer.x(), w_->lastPointer.y()});
                    });
                }
                if (!w_->autoScroll->isActive()) w_->autoScroll->start();
            } else if (w_->autoScroll) {
                w_->autoScroll->stop();
            }
        }
        break;
    case WM_MOUSEWHEEL:
        // The return skips the pane check below, so an unhandled wheel always goes to the toolkit.
        m.DefaultWanted = true;  // the toolkit scrolls
        return;
    case WM_LBUTTONUP:
        capturing_ = false;
        if (w_->autoScroll) w_->autoScroll->stop();
        break;
    default: break;
    }
    // For a window that is not a pane, such as a toolkit control, every message also gets the
    // toolkit's default handling. A pane consumes its input unless a case above says otherwise.
    if (!pane_) m.DefaultWanted = true;
}

bool TWindow::PostMessage(unsigned msg, WPARAM wParam, LPARAM lParam) const
{
    // The message is posted by handle, so one sent to a window destroyed in the meantime is
    // dropped.
    return ::PostMessage(hwnd_, msg, wParam, lParam);
}

LPARAM TWindow::SendMessage(unsigned msg, WPARAM wParam, LPARAM lParam)
{
    TMessage m;
    m.Msg = msg;
    m.WParam = wParam;
    m.LParam = lParam;
    Dispatch(m);
    // The result is whatever the handler or the default processing left in Result.
    return m.Result;
}

void TWindow::DispatchNotify(TWindow* control, int id, int code)
{
    if (w_->dying) return;
    TMessage m;
    m.Msg = WM_NOTIFY_CONTROL;
    m.WParam = static_cast<WPARAM>(id);
    m.LParam = code;
    m.Id = id;
    m.Code = code;
    m.Control = control;
    // A notify handler for the control's id takes precedence over everything else.
    if (const auto* h = MessageMap().Find(TMessageMap::Kind::Notify, id)) {
        (*h)(*this, m);
    } else if (code == BN_CLICKED) {
        if (const auto* c = MessageMap().Find(TMessageMap::Kind::Command, id)) {
            m.Msg = WM_COMMAND;
            (*c)(*this, m);
        }
    }
}

// A close from the frame takes the same route as the system menu: SC_CLOSE, then CloseWindow, then
// WM_CLOSE.
void TWindow::HandleCloseRequest()
{
    TMessage m;
    m.Msg = WM_SYSCOMMAND;
    m.WParam = SC_CLOSE;
    Dispatch(m);
}

bool TWindow::HandleInput(QEvent* e)
{
    if (w_->dying) return false;
    TMessage m;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint p = me->position().toPoint();
        m.X = p.x();
        m.Y = p.y();
        m.Keys = MouseKeys(me->buttons(), me->modifiers());
        // y goes in the high 16 bits and x in the low 16 bits. For example, x = 5 and y = -1 give
        // 0xFFFF0005.
        m.LParam = (static_cast<LPARAM>(p.y() & 0xFFFF) << 16) | (p.x() & 0xFFFF);
        // button() is the button whose state changed, and it is NoButton for a move.
        const bool left = me->button() == Qt::LeftButton;
        if (e->type() == QEvent::MouseMove) {
            // WM_SETCURSOR goes out first, as a copy with the same coordinates and keys.
            TMessage c = m;
            c.Msg = WM_SETCURSOR;
            Dispatch(c);
            m.Msg = WM_MOUSEMOVE;
        } else if (e->type() == QEvent::MouseButtonRelease) {
            m.Msg = left ? WM_LBUTTONUP : WM_RBUTTONUP;
        } else if (e->type() == QEvent::MouseButtonDblClick && left && (classStyle_ & ClassStyle::DoubleClicks)) {
            m.Msg = WM_LBUTTONDBLCLK;
        } else {
            m.Msg = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        }
        // Other buttons, such as the middle one, are not dispatched, and returning false leaves
        // them to the toolkit.
        if (!left && me->button() != Qt::RightButton && e->type() != QEvent::MouseMove) return false;
        Dispatch(m);
        // True means the window consumed the event.
        return !m.DefaultWanted;
    }
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(e);
        m.Msg = WM_KEYDOWN;
        m.WParam = static_cast<WPARAM>(VirtualKey(ke->key()));
        m.Keys = MouseKeys(Qt::NoButton, ke->modifiers());
        Dispatch(m);
        // The toolkit gets the key only if both WM_KEYDOWN and WM_CHAR ask for the default
        // handling.
        bool wanted = m.DefaultWanted;
        QString text = ke->text();
        // Return and Enter both give the carriage return character, 13.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) text = QString(QChar(13));
        if (!text.isEmpty()) {
            TMessage c;
            c.Msg = WM_CHAR;
            // Only the first UTF-16 unit of the key's text is sent.
            c.WParam = text.at(0).unicode();
            Dispatch(c);
            wanted = wanted && c.DefaultWanted;
        }
        return !wanted;
    }
    case QEvent::KeyRelease: {
        m.Msg = WM_KEYUP;
        m.WParam = static_cast<WPARAM>(VirtualKey(static_cast<QKeyEvent*>(e)->key()));
        m.Keys = MouseKeys(Qt::NoButton, static_cast<QKeyEvent*>(e)->modifiers());
        Dispatch(m);
        return !m.DefaultWanted;
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        const QPoint p = we->position().toPoint();
        // Some platforms turn a vertical wheel with Shift into a horizontal one: either counts.
        const QPoint a = we->angleDelta();
        // The vertical delta wins when both deltas are non-zero.
        const int delta = a.y() != 0 ? a.y() : a.x();
        m.Msg = WM_MOUSEWHEEL;
        // The delta is clamped to 16 bits and sent as their unsigned pattern. For example, -120
        // gives 0xFF88, and 40000 becomes 32767.
        m.WParam = static_cast<WPARAM>(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(delta, -32768, 32767))));
        m.X = p.x();
        m.Y = p.y();
        m.Keys = MouseKeys(we->buttons(), we->modifiers());
        Dispatch(m);
        return !m.DefaultWanted;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        m.Msg = e->type() == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS;
        Dispatch(m);
        AfterInput(m);
        // Focus changes are never consumed, so the toolkit's own focus handling still runs.
        return false;
    default: return false;
    }
}
