/*
 * Gives the main window its Qt frame: a QMainWindow whose central QMdiArea is the window's own
 * widget, and whose viewport holds the child windows. A close request on the frame is refused to
 * Qt and passed to HandleCloseRequest. The menu bar is loaded by name once the widgets exist or
 * when it is set. Each accelerator key is added to the menu action of its command, or to a new
 * action on the frame that dispatches WM_COMMAND. An idle action can run whenever the event loop
 * is about to wait, and every 200 ms as well.
 */
#include "ui/frame_window.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QTimer>

#include "ui/application.h"
#include "ui/cursor.h"
#include "ui/resources.h"
#include "window_internal.h"

namespace {
class TMainFrame : public QMainWindow {
public:
    explicit TMainFrame(TFrameWindow* owner) : owner(owner) {}
    TFrameWindow* owner;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // Qt never closes the frame on its own; the owner decides through HandleCloseRequest.
        e->ignore();
        if (owner) owner->HandleCloseRequest();
    }
};
}  // namespace

TFrameWindow::TFrameWindow(const std::string& title) : TWindow(nullptr, title)
{
    Attr.Style = Style::Overlapped | Style::Visible;
    Attr.W = 800;
    Attr.H = 600;
}

TFrameWindow* TFrameWindow::FromMenuWidget(QObject* o)
{
    auto* f = dynamic_cast<TMainFrame*>(o);
    // Null for any object that is not such a main frame.
    return f ? f->owner : nullptr;
}

void TFrameWindow::SetIdleAction(std::function<void()> action)
{
    idle_ = std::move(action);
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    // Each call replaces the action, but the hooks are connected only once, and only when a
    // dispatcher and the widget exist; an earlier call merely stores the action.
    if (idleConnected_ || !d || !Widget()) return;
    idleConnected_ = true;
    // The widget as context: the connections end with the window on screen. A loop that only
    // polls (processEvents with a time limit) never waits: a timer covers it.
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, Widget(), [this] {
        if (idle_) idle_();
    });
    // The timer belongs to the widget, so it ends with the widget too.
    auto* timer = new QTimer(Widget());
    QObject::connect(timer, &QTimer::timeout, Widget(), [this] {
        if (idle_) idle_();
    });
    timer->start(200);
}

QWidget* TFrameWindow::CreateWidget(QWidget*)
{
    // The frame is made here but the area is returned, so Widget() is the area and CreateFrame
    // finds the frame through window().
    auto* frame = new TMainFrame(this);
    auto* area = new QMdiArea(frame);
    area->setBackground(QColor(0x80, 0x86, 0x90));
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    frame->setCentralWidget(area);
    return area;
}

void TFrameWindow::CreateFrame()
{
    QWidget* frame = Widget()->window();
    SetFrame(frame);
    frame->setWindowTitle(QString::fromStdString(GetCaption()));
    if (!Widget()->windowIcon().isNull()) frame->setWindowIcon(Widget()->windowIcon());
    frame->move(Attr.X, Attr.Y);
    frame->resize(Attr.W, Attr.H);
}

void TFrameWindow::AfterCreateWidgets()
{
    TWindowClass wc;
    GetWindowClass(wc);
    // A menu assigned through AssignMenu wins over the menu named in the window class.
    if (menuName_.empty()) menuName_ = wc.menu;
    if (!wc.icon.empty()) {
        const TIcon icon = TIcon::Load(wc.icon);
        if (!icon.IsNull()) Frame()->setWindowIcon(icon.Qt());
    }
    InstallMenuAndAccelerators();
}

QMdiArea* TFrameWindow::MdiArea() const { return qobject_cast<QMdiArea*>(Widget()); }

QWidget* TFrameWindow::ChildContainer() const
{
    QMdiArea* a = MdiArea();
    return a ? a->viewport() : nullptr;
}

bool TFrameWindow::AssignMenu(const std::string& name)
{
    menuName_ = name;
    // Before creation only the name is recorded, and the result just says whether such a menu
    // resource exists; the bar is loaded in InstallMenuAndAccelerators.
    if (!IsCreated()) return TResources::Instance().Menu(name) != nullptr;
    TMenu bar = TMenu::LoadBar(name);
    if (bar.IsNull()) return false;
    SetMenu(bar);
    return true;
}

void TFrameWindow::SetMenu(TMenu bar)
{
    auto* mb = qobject_cast<QMenuBar*>(bar.Qt());
    auto* frame = dynamic_cast<QMainWindow*>(Frame());
    // Anything other than a menu bar, or a frame that is no QMainWindow, is ignored, and menu_ is
    // left as it was.
    if (!mb || !frame) return;
    frame->setMenuBar(mb);  // the frame owns it from now on
    menu_ = bar;
    InstallMenuAndAccelerators();
}

void TFrameWindow::InstallMenuAndAccelerators()
{
    // Loads the named bar only when none is installed yet, so a later call from SetMenu keeps the
    // bar it was given.
    if (menu_.IsNull() && !menuName_.empty()) {
        TMenu bar = TMenu::LoadBar(menuName_);
        auto* mb = qobject_cast<QMenuBar*>(bar.Qt());
        if (mb) {
            static_cast<QMainWindow*>(Frame())->setMenuBar(mb);
            menu_ = bar;
        }
    }
    TApplication* app = TApplication::Current();
    if (!app || !Frame()) return;
    for (const TAccelTemplate& a : app->Accelerators()) {
        const QKeySequence key(QString::fromStdString(a.key));
        // A key whose command has a menu item shares that item's action, so the key and the item
        // run the same command.
        QAction* action = menu_.IsNull() ? nullptr : menu_.FindCommand(a.command);
        if (!action) {
            // A key without a menu item: an action of its own on the frame.
            action = new QAction(Frame());
            const int id = a.command;
            QObject::connect(action, &QAction::triggered, Frame(), [this, id] { DispatchCommand(id); });
            Frame()->addAction(action);
        }
        // A command may have several keys (redo: Ctrl+Shift+Z and Ctrl+Y): each is added.
        QList<QKeySequence> keys = action->shortcuts();
        // This runs again after each SetMenu, and the contains check stops a key from being added
        // twice to an action it already has.
        if (!keys.contains(key)) keys.append(key);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
    }
}

void TFrameWindow::DispatchCommand(int id)
{
    // The action can outlive the window, so a command for a destroyed window is dropped.
    if (!IsWindowAlive(Handle())) return;
    TMessage m;
    m.Msg = WM_COMMAND;
    m.WParam = static_cast<WPARAM>(id);
    Dispatch(m);
}
