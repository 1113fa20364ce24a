/*
 * Qt widget subclasses that pass toolkit events on to the TWindow that owns them. The view widget
 * routes paint, resize, mouse, wheel, key and focus events to HandlePaint, HandleResize and
 * HandleInput. The frames turn close requests, Escape and accept into HandleCloseRequest or
 * WM_COMMAND. The filter forwards events of a control and of its direct children. Each one checks
 * owner first, because ReleaseWidgets clears it before deleting the widgets, and an event without
 * an owner goes to the toolkit's default handling.
 */
#include "widgets.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>

#include "ui/window.h"

TViewWidget::TViewWidget(TWindow* owner, QWidget* parent) : QAbstractScrollArea(parent), owner(owner)
{
    // Tracking makes moves without a pressed button arrive too, so WM_MOUSEMOVE and WM_SETCURSOR
    // follow the pointer.
    viewport()->setMouseTracking(true);
    // The owner paints the whole viewport from its retained image, so the toolkit fills no
    // background first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::ClickFocus);
}

bool TViewWidget::viewportEvent(QEvent* e)
{
    if (!owner) return QAbstractScrollArea::viewportEvent(e);
    switch (e->type()) {
    case QEvent::Paint: {
        QPainter p(viewport());
        owner->HandlePaint(static_cast<QPaintEvent*>(e)->region(), p);
        // The paint is consumed, so the scroll area draws nothing over it.
        return true;
    }
    case QEvent::Resize: {
        const QSize s = static_cast<QResizeEvent*>(e)->size();
        owner->HandleResize(s.width(), s.height());
        // Returning false lets the scroll area do its own resize handling after the owner has been
        // told.
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // A press also gives the view the focus, unless focus was turned off for it.
        if (e->type() == QEvent::MouseButtonPress && focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
        owner->HandleInput(e);
        // Mouse events are consumed whatever HandleInput returns.
        return true;
    case QEvent::Wheel:
        // A window that takes the wheel (zoom) keeps it; otherwise the scroll bars scroll.
        if (owner->HandleInput(e)) return true;
        return QAbstractScrollArea::viewportEvent(e);
    default: return QAbstractScrollArea::viewportEvent(e);
    }
}

void TViewWidget::keyPressEvent(QKeyEvent* e)
{
    // The base class is never called, so the scroll area's own keyboard scrolling does not happen.
    if (owner) owner->HandleInput(e);
}

void TViewWidget::keyReleaseEvent(QKeyEvent* e)
{
    if (owner) owner->HandleInput(e);
}

void TViewWidget::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    if (owner) owner->HandleInput(e);
}

void TViewWidget::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    if (owner) owner->HandleInput(e);
}

void TMdiFrame::closeEvent(QCloseEvent* e)
{
    // The window decides: it may refuse, hide, or destroy itself (later, outside this event).
    e->ignore();
    if (owner) owner->HandleCloseRequest();
}

void TMdiFrame::changeEvent(QEvent* e)
{
    QMdiSubWindow::changeEvent(e);
    // When the area maximises this frame, for example as it activates it while showing windows
    // maximised, a frame without a maximise button is put back to its normal size.
    if (e->type() == QEvent::WindowStateChange && isMaximized() && !(windowFlags() & Qt::WindowMaximizeButtonHint))
        showNormal();
}

TDialogFrame::TDialogFrame(TWindow* owner, QWidget* parent) : QDialog(parent), owner(owner) {}

void TDialogFrame::closeEvent(QCloseEvent* e)
{
    e->ignore();
    if (owner) owner->HandleCloseRequest();
}

void TDialogFrame::reject()
{
    // Escape: the dialog's cancel command.
    if (owner) owner->SendMessage(WM_COMMAND, IDCANCEL);
}

void TDialogFrame::accept()
{
    // Accept, such as the default button taking Enter, becomes the dialog's IDOK command.
    if (owner) owner->SendMessage(WM_COMMAND, IDOK);
}

bool TControlFilter::eventFilter(QObject* watched, QEvent* e)
{
    // Only events of the window's own widget or its direct children are forwarded. Returning false
    // lets all other events continue to their target.
    if (!owner || (watched != owner->Widget() && watched->parent() != owner->Widget())) return false;
    return owner->HandleInput(e);
}
