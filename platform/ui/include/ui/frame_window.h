#pragma once
// TFrameWindow: the main window. A top-level window with a menu bar and a client area in which
// captioned child windows are frames (a multiple-document area). Menu items and the
// application's accelerators send their command ids to its message map.
// User-interface thread.
#include <functional>

#include "ui/menu.h"
#include "ui/window.h"

class QMdiArea;
class QObject;

class ZUI_API TFrameWindow : public TWindow {
public:
    explicit TFrameWindow(const std::string& title);

    /// The menu bar (null before AssignMenu or before creation).
    TMenu GetMenu() const { return menu_; }
    /// Builds the menu bar from menu resource `name` (when created, or at creation).
    bool AssignMenu(const std::string& name);
    void SetMenu(TMenu bar);
    /// Sends command id as a menu item or accelerator does.
    void DispatchCommand(int id);

    /// Calls `action` each time the message loop (a modal one too) has handled what was
    /// pending and is about to wait, while the window is on screen: the place to bring what
    /// shows a state up to date (a caption). Call once created; a later call replaces it.
    void SetIdleAction(std::function<void()> action);

    QMdiArea* MdiArea() const override;
    QWidget* ChildContainer() const override;
    /// The frame window whose menu tree holds `o`, or null (library use).
    static TFrameWindow* FromMenuWidget(QObject* o);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void CreateFrame() override;
    void AfterCreateWidgets() override;

private:
    void InstallMenuAndAccelerators();
    std::string menuName_;
    std::function<void()> idle_;
    bool idleConnected_ = false;
    TMenu menu_;
};
