#pragma once
// TWindow: the base of every window, pane, dialog and control. A window object has an integer
// handle registered in the platform core from construction to destruction (never reused), a
// message map (see message_map.h), child window objects it owns, and, once created, widgets
// on screen. Captioned children of the main window are frames inside its client area; windows
// without caption are panes inside their parent's client area. Drawing goes to a retained
// image (GetDC at any time, Paint for exposed parts). User-interface thread only.
#include <memory>
#include <string>
#include <vector>

#include "core/message.h"
#include "ui/dc.h"
#include "ui/export.h"
#include "ui/geometry.h"
#include "ui/message_map.h"
#include "ui/messages.h"
#include "ui/window_class.h"

class QEvent;
class QMdiArea;
class QWidget;
class TApplication;
class TCursor;
class TScroller;
struct TSurface;

/// Creation attributes: style, position and size, control id.
struct TWindowAttr {
    unsigned Style = Style::Child | Style::Visible;
    int X = 0;  ///< left of the window (its frame, when captioned) in the parent's client area
    int Y = 0;  ///< top of the window
    int W = 0;  ///< width of the client area
    int H = 0;  ///< height of the client area
    int Id = 0; ///< control id, for controls and panes
};

class ZUI_API TWindow {
public:
    /// A window object for `parent` (null: a top-level window); owned by the parent, which
    /// deletes it. Not on screen until Create.
    explicit TWindow(TWindow* parent, const std::string& title = {});
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    TWindowAttr Attr;

    /// The handle, valid from construction to destruction (or Destroy).
    HWND Handle() const { return hwnd_; }
    /// The live window object of `hwnd`, or null.
    static TWindow* FromHandle(HWND hwnd);
    /// The live window object at address p, or null; never reads *p, so p may be a window that
    /// was destroyed and deleted. (A later window may reuse the address: keep a TWindowRef to
    /// follow one window over time.)
    static TWindow* FromAddress(const void* p);
    TWindow* Parent() const { return parent_; }
    int GetId() const { return Attr.Id; }
    const std::vector<TWindow*>& Children() const { return children_; }
    /// The child with control id `id`, or null.
    TWindow* ChildWithId(int id) const;

    // Creation and life.
    /// Builds the window on screen: widgets, WM_CREATE (whose default runs SetupWindow), then
    /// shows it when its style says Visible. Returns false when the parent is not created.
    bool Create();
    bool IsCreated() const { return created_; }
    /// The window class name; with GetWindowClass it gives cursor, icon and class style.
    virtual std::string GetClassName() const;
    virtual void GetWindowClass(TWindowClass& wc) const;
    /// Called once on creation (default processing of WM_CREATE): creates the children
    /// constructed so far.
    virtual void SetupWindow();
    /// Asked before the window closes; false keeps it open.
    virtual bool CanClose();
    /// Asks the window to close (as the close box does): WM_CLOSE, whose default processing
    /// asks CanClose and then destroys the window (or hides it when HideOnClose is set).
    void CloseWindow();
    /// Ends the window at once: the handle dies now, the object is deleted shortly after.
    void Destroy();
    /// Windows that only hide when closed (listing windows) set this.
    void SetHideOnClose(bool hide) { hideOnClose_ = hide; }

    // Messages.
    virtual const TMessageMap& MessageMap() const;
    /// Delivers a message through the message map, else to DefWndProc.
    void Dispatch(TMessage& m);
    /// The default processing of a message (close, system commands, creation, scrolling
    /// while the mouse is held); for controls it lets the toolkit handle the input too.
    virtual void DefWndProc(TMessage& m);
    /// Posts to this window through the platform core (any order with other posts kept).
    bool PostMessage(unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    /// Delivers at once and returns TMessage::Result (between panes of one window).
    LPARAM SendMessage(unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
    /// A child control reports `code`: the map's Notify(id), else for clicks Command(id).
    void DispatchNotify(TWindow* control, int id, int code);

    // Screen.
    void Show(bool show = true);
    bool IsVisible() const;
    /// Places the window: (x, y) is its top left in the parent's client area, w × h its client.
    void MoveWindow(int x, int y, int w, int h);
    TRect GetClientRect() const;  ///< (0, 0, client width, client height)
    TRect GetWindowRect() const;  ///< the frame in the parent's client area
    void BringToTop();
    void Minimize();
    void Restore();
    bool IsMinimized() const;
    void SetFocus();
    bool HasFocus() const;
    void EnableWindow(bool enable);
    void SetCaption(const std::string& title);
    std::string GetCaption() const;
    void SetCursor(const TCursor& cursor);  ///< for the client area, until changed again

    // Drawing.
    /// Draws the exposed part of the client; dc has the scroller's origin set, rect is in
    /// client pixels.
    virtual void Paint(TDC& dc, const TRect& rect);
    /// A context drawing into the retained image at once (client pixels, no origin).
    TDC GetDC();
    void Invalidate(bool erase = true);
    void InvalidateRect(const TRect& r, bool erase = true);
    /// Paints the invalid parts now.
    void UpdateWindow();
    /// Moves the client content and the child windows by (dx, dy) pixels; the uncovered strips
    /// are painted.
    void ScrollWindow(int dx, int dy);
    /// The scroller; owned. Set in the constructor of a scrolling window.
    void SetScroller(TScroller* scroller);
    TScroller* Scroller() const { return scroller_.get(); }

    // Toolkit side (for the library and for tests).
    QWidget* Widget() const;  ///< the client widget
    QWidget* Frame() const;   ///< the outermost widget (sub-window, dialog or the client itself)
    /// The widget into which child windows go.
    virtual QWidget* ChildContainer() const;
    /// The multiple-document area of a main window, else null.
    virtual QMdiArea* MdiArea() const { return nullptr; }
    /// Converts toolkit input on the client widget into messages. True when consumed.
    bool HandleInput(QEvent* e);
    /// Toolkit paint of the client widget.
    void HandlePaint(const class QRegion& region, class QPainter& painter);
    void HandleResize(int w, int h);
    void HandleCloseRequest();
    std::shared_ptr<TSurface> Surface() const { return surface_; }

protected:
    /// Builds the client widget inside `parent` (which may be null for a top-level window).
    /// Controls return their toolkit control; the default is a scrollable drawing pane.
    virtual QWidget* CreateWidget(QWidget* parent);
    /// Puts the created client widget on screen: as a frame in the main window, a pane or a
    /// top-level window. Dialogs and the main window replace it.
    virtual void CreateFrame();
    void SetFrame(QWidget* frame);
    /// Takes the window and its children off the screen; the objects stay and may be
    /// created again.
    void DestroyWidgets();
    /// True when the client widget is one of the library's drawing panes.
    bool IsPane() const { return pane_; }
    /// Called after the frame exists, before WM_CREATE.
    virtual void AfterCreateWidgets() {}
    /// Called after an input message (pointer, key, focus) was dispatched (controls notify
    /// their parent from here).
    virtual void AfterInput(const TMessage& m) { (void)m; }

private:
    friend class TScroller;
    void ApplyGeometry();
    void ReleaseWidgets();
    void ApplyClass();
    void DetachFromParent();
    void PaintDirty(const class QRegion& region);
    void ConnectScrollBars();  ///< the pane's scroll bars drive the scroller

    HWND hwnd_ = 0;
    TWindow* parent_ = nullptr;
    std::string title_;
    std::vector<TWindow*> children_;
    std::unique_ptr<TScroller> scroller_;
    struct Widgets;
    std::unique_ptr<Widgets> w_;
    std::shared_ptr<TSurface> surface_;
    bool created_ = false;
    bool destroyed_ = false;
    bool hideOnClose_ = false;
    bool pane_ = false;
    bool capturing_ = false;
    unsigned classStyle_ = 0;
};

/// A reference to a window that may be closed by the user meanwhile: Get() is null once the
/// window is gone, without touching the destroyed object.
template <class T> class TWindowRef {
public:
    TWindowRef() = default;
    TWindowRef(T* w) : ptr_(w), hwnd_(w ? w->Handle() : 0) {}
    T* Get() const { return hwnd_ && IsWindowAlive(hwnd_) ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }

private:
    T* ptr_ = nullptr;
    HWND hwnd_ = 0;
};
