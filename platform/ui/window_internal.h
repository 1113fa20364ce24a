#pragma once
// Internal: the widget state of a window and the helpers shared by the window sources.
#include <QColor>
#include <QCursor>
#include <QIcon>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include "ui/window.h"

struct TWindow::Widgets {
    QPointer<QWidget> client;     // the window's own widget
    QPointer<QWidget> frame;      // outermost widget
    QRegion dirty;                // client parts not yet painted by Paint
    QRegion erase;                // of those, parts to fill with the background first
    QColor background = Qt::white;
    QCursor classCursor;
    QIcon icon;
    QTimer* autoScroll = nullptr; // repeats automatic scrolling while the pointer rests outside
    QPoint lastPointer;
    bool dying = false;
};

/// The widget windows draw on: the viewport of a pane, else the client widget.
QWidget* SurfaceWidget(const TWindow& w);
/// Deletes windows destroyed since the last call (library use; the application calls it).
void FlushDestroyedWindows();
/// Title-bar and frame flags of a captioned window's style.
Qt::WindowFlags FrameFlags(unsigned style, bool subWindow);
