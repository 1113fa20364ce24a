#pragma once
// TApplication: the application object. It owns the Qt application (or uses one that exists),
// installs the receiver of posted messages (woken through the platform core's descriptor), the
// message box and beep hooks, loads the resources and the one accelerator table, and runs the
// message loop with its main window. User-interface thread.
#include <memory>
#include <string>
#include <vector>

#include "ui/export.h"
#include "ui/templates.h"

class QApplication;
class QSocketNotifier;
class TFrameWindow;
class TWindow;

class ZUI_API TApplication {
public:
    /// Creates the Qt application unless one exists. Check CheckDisplay() before, to report a
    /// missing display clearly. Resources come from `resourceDir`, else $ZELMORA_RESOURCES.
    TApplication(const std::string& name, int& argc, char** argv, const std::string& resourceDir = {});
    virtual ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    /// The application object of the process, or null.
    static TApplication* Current();
    /// Called, instead of the toolkit's abort with a core dump, when the toolkit cannot start
    /// on the display (one that passed CheckDisplay but went away, or is no X server after all);
    /// `problem` reads like CheckDisplay's answer. The handler ends the process; when it
    /// returns, the process ends with status 2. Set it before constructing the application.
    static void SetStartFailureHandler(void (*handler)(const std::string& problem));
    const std::string& Name() const { return name_; }

    /// Loads accelerator table `name` as the application's one table.
    bool LoadAccelerators(const std::string& name);
    const std::vector<TAccelTemplate>& Accelerators() const { return accelerators_; }

    /// Creates the main window object; the derived application overrides it and calls
    /// SetMainWindow.
    virtual void InitMainWindow();
    void SetMainWindow(TFrameWindow* window);  ///< takes ownership
    TFrameWindow* MainWindow() const { return main_; }
    /// InitMainWindow, create and show the main window, then the message loop until it ends.
    /// Meanwhile SIGINT and SIGTERM end the loop in order: Terminated(signo) is called on this
    /// thread, every event loop (modal ones too) ends, and Run returns 128 + signo, so that
    /// the windows are destroyed and the devices closed as after a normal end.
    int Run();
    /// Called on the user-interface thread when SIGINT or SIGTERM ends the run.
    virtual void Terminated(int signo);
    /// The size of the primary screen's area available to windows, in pixels; 1024 × 768
    /// when no screen is known.
    static void AvailableScreenSize(int& width, int& height);

    /// Delivers the posted messages that are pending now (tests).
    size_t DispatchPending();
    /// Library use: a top-level window was destroyed.
    void TopLevelDestroyed(TWindow* window);
    /// The handle of the application itself (posted beeps arrive there).
    unsigned Handle() const { return hwnd_; }

private:
    std::string name_;
    std::unique_ptr<QApplication> ownedApp_;
    QSocketNotifier* notifier_ = nullptr;
    TFrameWindow* main_ = nullptr;
    std::vector<TAccelTemplate> accelerators_;
    unsigned hwnd_ = 0;
};
