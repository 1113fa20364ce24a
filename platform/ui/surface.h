#pragma once
// Internal: the pixels a device context draws into. A window keeps one as its retained image
// (widget set: drawing schedules a repaint of the drawn area); a bitmap is one without widget.
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

struct TSurface {
    QImage image;
    bool mono = false;
    QPointer<QWidget> widget;  ///< repainted where drawn; null for bitmaps

    /// Schedules a repaint of the device rectangle `r` on the widget, if any.
    void Drawn(const QRect& r) const
    {
        if (widget) widget->update(r.intersected(widget->rect()));
    }
};

/// A white surface of w × h pixels.
inline std::shared_ptr<TSurface> MakeSurface(int w, int h, bool mono)
{
    auto s = std::make_shared<TSurface>();
    s->image = QImage(w > 0 ? w : 1, h > 0 ? h : 1, QImage::Format_RGB32);
    s->image.fill(Qt::white);
    s->mono = mono;
    return s;
}
