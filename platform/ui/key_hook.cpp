// The application-wide key hook: an event filter on the application object. A text field
// (line and text edits, spin boxes, editable combo boxes) with the focus keeps its keys.
#include "ui/key_hook.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "ui/messages.h"
#include "ui/window.h"

namespace {

std::function<bool(const TKeyHookEvent&)>& Hook()
{
    static std::function<bool(const TKeyHookEvent&)> hook;
    return hook;
}

bool IsTextField(const QWidget* w)
{
    if (!w) return false;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return true;
    if (const auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->isEditable();
    return false;
}

class TKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto& hook = Hook();
        if (!hook) return false;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // Only keys on their way to a widget of the program, and each once (the
            // application's filters see a key again at every parent it is passed on to).
            auto* target = qobject_cast<QWidget*>(watched);
            if (!target || target != QApplication::focusWidget()) {
                if (!target || QApplication::focusWidget()) return false;
                // No widget has the focus: the key goes to the active window itself.
                if (target != QApplication::activeWindow()) return false;
            }
            if (IsTextField(target)) return false;
            auto* ke = static_cast<QKeyEvent*>(e);
            TKeyHookEvent k;
            k.kind = e->type() == QEvent::KeyPress ? TKeyHookEvent::Press : TKeyHookEvent::Release;
            const int q = ke->key();
            k.key = q >= 0x20 && q < 0x7f ? q : q == Qt::Key_Tab ? VK_TAB : q == Qt::Key_Backspace ? VK_BACK : 0;
            if (ke->modifiers() & Qt::ShiftModifier) k.keys |= MK_SHIFT;
            if (ke->modifiers() & Qt::ControlModifier) k.keys |= MK_CONTROL;
            if (ke->modifiers() & Qt::AltModifier) k.keys |= MK_ALT;
            k.autoRepeat = ke->isAutoRepeat();
            return k.key != 0 && hook(k);
        }
        case QEvent::FocusIn:
            if (IsTextField(qobject_cast<QWidget*>(watched))) hook(TKeyHookEvent{TKeyHookEvent::FocusLost});
            return false;
        case QEvent::ApplicationDeactivate:
            hook(TKeyHookEvent{TKeyHookEvent::FocusLost});
            return false;
        case QEvent::ApplicationStateChange:
            if (watched == qApp && static_cast<QApplicationStateChangeEvent*>(e)->applicationState() != Qt::ApplicationActive)
                hook(TKeyHookEvent{TKeyHookEvent::FocusLost});
            return false;
        default: return false;
        }
    }
};

}  // namespace

void SetKeyHook(std::function<bool(const TKeyHookEvent&)> hook)
{
    // Made again for a new application object (the old one took its filter with it).
    static QPointer<TKeyFilter> filter;
    Hook() = std::move(hook);
    if (!filter && qApp) {
        filter = new TKeyFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

bool FocusIsWithin(const TWindow& w)
{
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* frame = w.Frame();
    return focus && frame && (focus == frame || frame->isAncestorOf(focus));
}
