#pragma once
// Internal: the Qt widgets behind windows. Each holds a pointer back to its window object,
// which deletes the widgets before it dies. User-interface thread.
#include <QAbstractScrollArea>
#include <QDialog>
#include <QMdiSubWindow>
#include <QPointer>

class TWindow;

/// The client of a drawing window: paints the retained image, turns input into messages.
class TViewWidget : public QAbstractScrollArea {
public:
    TViewWidget(TWindow* owner, QWidget* parent);
    TWindow* owner;

protected:
    bool viewportEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void scrollContentsBy(int, int) override {}
};

/// The frame of a captioned child window in the main window: closing asks the window. A frame
/// without a maximise box is never maximised, also not when the area shows its active window
/// maximised and this one becomes active: it stays at its own size.
class TMdiFrame : public QMdiSubWindow {
public:
    explicit TMdiFrame(TWindow* owner) : owner(owner) {}
    TWindow* owner;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
};

/// The frame of a popup dialog: closing and Escape ask the dialog.
class TDialogFrame : public QDialog {
public:
    TDialogFrame(TWindow* owner, QWidget* parent);
    TWindow* owner;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void accept() override;
};

/// Turns input on toolkit controls into messages for their window objects.
class TControlFilter : public QObject {
public:
    explicit TControlFilter(TWindow* owner, QObject* parent) : QObject(parent), owner(owner) {}
    TWindow* owner;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};
