#include "ui/application.h"

#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QThread>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/hooks.h"
#include "core/message.h"
#include "ui/frame_window.h"
#include "ui/help.h"
#include "ui/provider.h"
#include "ui/resources.h"
#include "termination.h"
#include "window_internal.h"

namespace {

TApplication* current = nullptr;
void (*startFailure)(const std::string&) = nullptr;

// While the toolkit starts: its messages are held back (a failed start then shows only the
// program's one line), and a fatal one — the toolkit cannot use the display — goes to the
// start-failure handler instead of aborting with a core dump.
struct THeldMessage {
    QtMsgType type;
    QString text;
};
std::vector<THeldMessage>* heldMessages = nullptr;

std::string StartProblem()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string name = platform ? platform : "";
    const char* display = std::getenv("DISPLAY");
    if ((name.empty() || name.rfind("xcb", 0) == 0) && display && *display)
        return std::string("no display: cannot connect to the X server of DISPLAY=\"") + display + "\"";
    return "no display: the window system" + (name.empty() ? std::string() : " \"" + name + "\"") +
           " cannot be used";
}

void StartMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg) {
        const std::string problem = StartProblem();
        if (startFailure) startFailure(problem);
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::_Exit(2);
    }
    if (heldMessages) heldMessages->push_back({type, text});
}

std::unique_ptr<QApplication> StartToolkit(int& argc, char** argv)
{
    // A write to a connection whose other end has gone (the X server, a JACK or sequencer
    // client, a closed pipe) fails with EPIPE and is reported by whoever wrote, instead of
    // killing the program without a word: the toolkit turns a broken display connection into
    // the "no display" line below, or into its own message while the program runs.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<THeldMessage> held;
    heldMessages = &held;
    const QtMessageHandler previous = qInstallMessageHandler(&StartMessages);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    heldMessages = nullptr;
    // Started after all: what the toolkit said meanwhile is shown as usual.
    for (const THeldMessage& m : held) {
        if (previous) previous(m.type, QMessageLogContext(), m.text);
        else std::fprintf(stderr, "%s\n", m.text.toLocal8Bit().constData());
    }
    return app;
}
std::atomic<HWND> beepTarget{0};
constexpr unsigned kBeepMessage = 1;  // to the application's own handle

// Delivers a posted message to its window (user-interface thread, from DispatchPending).
void Deliver(void* context, const PostedMessage& pm)
{
    auto* app = static_cast<TApplication*>(context);
    if (pm.hwnd == app->Handle()) {
        if (pm.msg == kBeepMessage) QApplication::beep();
        return;
    }
    if (TWindow* w = TWindow::FromHandle(pm.hwnd)) {
        TMessage m;
        m.Msg = pm.msg;
        m.WParam = pm.wParam;
        m.LParam = pm.lParam;
        w->Dispatch(m);
    }
}

int ShowBoxHook(void*, HWND owner, const char* text, const char* caption, unsigned flags)
{
    const std::string t = text ? text : "", c = caption ? caption : "";
    if (QThread::currentThread() == qApp->thread())
        return DialogProvider().MessageBox(TWindow::FromHandle(owner), t, c, flags);
    // From another thread: shown by the user-interface thread while the caller waits.
    int answer = DefaultMessageBoxAnswer(flags);
    QMetaObject::invokeMethod(
        qApp, [&] { answer = DialogProvider().MessageBox(TWindow::FromHandle(owner), t, c, flags); },
        Qt::BlockingQueuedConnection);
    return answer;
}

// Any thread, never blocks: the beep is posted to the user-interface thread. A beep the full
// ring refuses is left out on purpose: queued for later it would sound off the beat.
void SoundBeepHook()
{
    if (const HWND h = beepTarget.load(std::memory_order_acquire)) (void)::PostMessage(h, kBeepMessage, 0, 0);
}

}  // namespace

TApplication::TApplication(const std::string& name, int& argc, char** argv, const std::string& resourceDir)
    : name_(name)
{
    current = this;
    if (!QApplication::instance()) ownedApp_ = StartToolkit(argc, argv);
    QApplication::setApplicationName(QString::fromStdString(name));
    std::string dir = resourceDir;
    if (dir.empty())
        if (const char* env = std::getenv("ZELMORA_RESOURCES")) dir = env;
    if (!dir.empty()) TResources::Instance().Load(dir);
    hwnd_ = RegisterWindow();
    SetMessageReceiver(&Deliver, this);
    notifier_ = new QSocketNotifier(MessageWakeupFd(), QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [] { ::DispatchPending(); });
    SetMessageBoxHook(&ShowBoxHook, this);
    beepTarget.store(hwnd_, std::memory_order_release);
    SetBeepHook(&SoundBeepHook);
}

TApplication::~TApplication()
{
    StopWatchingTerminationSignals();
    SetBeepHook(nullptr);
    beepTarget.store(0, std::memory_order_release);
    SetMessageBoxHook(nullptr, nullptr);
    CloseHelp();
    delete main_;
    main_ = nullptr;
    FlushDestroyedWindows();
    SetMessageReceiver(nullptr, nullptr);
    delete notifier_;
    UnregisterWindow(hwnd_);
    current = nullptr;
    ownedApp_.reset();
}

TApplication* TApplication::Current() { return current; }

void TApplication::SetStartFailureHandler(void (*handler)(const std::string& problem)) { startFailure = handler; }

bool TApplication::LoadAccelerators(const std::string& name)
{
    const auto* table = TResources::Instance().Accelerators(name);
    if (!table) return false;
    accelerators_ = *table;
    return true;
}

void TApplication::InitMainWindow() {}

void TApplication::Terminated(int) {}

void TApplication::SetMainWindow(TFrameWindow* window)
{
    if (main_ && main_ != window) delete main_;
    main_ = window;
}

int TApplication::Run()
{
    WatchTerminationSignals(*this);
    InitMainWindow();
    if (!main_ || !main_->Create()) return 1;
    main_->Show(true);
    return QApplication::exec();
}

size_t TApplication::DispatchPending() { return ::DispatchPending(); }

void TApplication::TopLevelDestroyed(TWindow* window)
{
    if (window == main_) {
        main_ = nullptr;  // deleted with the other destroyed windows
        QCoreApplication::quit();
    }
}

void TApplication::AvailableScreenSize(int& width, int& height)
{
    width = 1024;
    height = 768;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        width = screen->availableGeometry().width();
        height = screen->availableGeometry().height();
    }
}
