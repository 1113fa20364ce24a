/*
 * Implements a drawing context over a shared image surface. All settings (pen, brush, font,
 * colours, drawing mode, viewport origin, clip and current point) live in one State object. Each
 * drawing call opens a short-lived painter on the surface's image, applies the clip and draws in
 * device coordinates, which are logical coordinates plus the origin. It then reports the touched
 * rectangle, cut to the clip, through the surface's Drawn. On monochrome surfaces, colours pass
 * through MonochromeOf before they are stored. The Select and Set calls return the previous value
 * so callers can restore it.
 */
#include "ui/dc.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <optional>

#include "surface.h"

namespace {
QColor Q(TColor c) { return QColor(c.r, c.g, c.b); }
}  // namespace

struct TDC::State {
    std::shared_ptr<TSurface> surface;
    TPen pen;
    TBrush brush;
    TFont font;
    TColor text = kBlack;
    TColor bk = kWhite;
    bool bkOpaque = true;
    TDrawMode mode = TDrawMode::Copy;
    QPoint org;
    std::optional<QRect> clip;  // device coordinates
    QPoint current;             // logical

    TColor Store(TColor c) const { return surface->mono ? MonochromeOf(c) : c; }

    // A painter on the surface in device coordinates, clipped.
    void Begin(QPainter& p) const
    {
        p.begin(&surface->image);
        if (clip) p.setClipRect(*clip);
    }

    QRect Dev(const QRect& logical) const { return logical.translated(org); }

    // Fills a device rectangle according to the drawing mode (colour for Copy).
    void Fill(QPainter& p, const QRect& r, TColor c) const
    {
        switch (mode) {
        case TDrawMode::Copy: p.fillRect(r, Q(Store(c))); break;
        case TDrawMode::White: p.fillRect(r, Qt::white); break;
        case TDrawMode::Black: p.fillRect(r, Qt::black); break;
        // NotDestination flips every destination pixel whatever the source colour; the composition
        // mode is then reset for later fills on the same painter.
        case TDrawMode::Invert:
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
            p.fillRect(r, Qt::black);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            break;
        }
    }
    // Only the part inside the clip is reported, so the surface never hears of pixels the clip
    // kept unchanged.
    void Done(const QRect& dev) const
    {
        QRect r = dev;
        if (clip) r = r.intersected(*clip);
        surface->Drawn(r);
    }
};

TDC::TDC(std::shared_ptr<TSurface> surface) : s_(std::make_unique<State>())
{
    s_->surface = std::move(surface);
}

TDC::TDC(const TBitmap& bitmap) : TDC(bitmap.Surface()) {}
TDC::TDC(TDC&&) noexcept = default;
TDC& TDC::operator=(TDC&&) noexcept = default;
TDC::~TDC() = default;

TPen TDC::SelectPen(const TPen& pen) { return std::exchange(s_->pen, pen); }
TBrush TDC::SelectBrush(const TBrush& brush) { return std::exchange(s_->brush, brush); }
TFont TDC::SelectFont(const TFont& font)
{
    TFont old = s_->font;
    s_->font = font;
    return old;
}
TColor TDC::SetTextColor(TColor c) { return std::exchange(s_->text, c); }
TColor TDC::SetBkColor(TColor c) { return std::exchange(s_->bk, c); }
void TDC::SetBkOpaque(bool opaque) { s_->bkOpaque = opaque; }
TDrawMode TDC::SetDrawMode(TDrawMode mode) { return std::exchange(s_->mode, mode); }
void TDC::SetViewportOrg(TPoint org) { s_->org = QPoint(org.x, org.y); }
TPoint TDC::GetViewportOrg() const { return {s_->org.x(), s_->org.y()}; }
// The clip is stored already shifted by the origin in force now, so a later SetViewportOrg does
// not move it.
void TDC::SetClipRect(const TRect& r) { s_->clip = s_->Dev(QRect(r.x, r.y, r.w, r.h)); }
void TDC::ClearClip() { s_->clip.reset(); }

void TDC::Rectangle(int left, int top, int right, int bottom)
{
    if (!s_->surface || right <= left || bottom <= top) return;
    // Right and bottom are exclusive: Rectangle(0,0,4,3) covers x 0..3 and y 0..2, and an empty
    // box returns above.
    const QRect all = s_->Dev(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    const int pw = s_->pen.null ? 0 : std::max(1, s_->pen.width);
    QPainter p;
    s_->Begin(p);
    // In the non-Copy modes, pen and brush colours are ignored; only the shape, filled or framed,
    // goes through Fill's mode.
    if (s_->mode != TDrawMode::Copy) {
        // When the frame is at least half the shorter side, it leaves no interior; for example,
        // pen 2 on a box 4 pixels tall fills the whole rectangle.
        if (!s_->brush.null || pw * 2 >= std::min(all.width(), all.height())) {
            s_->Fill(p, all, kBlack);
        } else if (pw > 0) {
            const QRect in = all.adjusted(pw, pw, -pw, -pw);
            // The frame is the box minus its interior, split into non-overlapping rectangles, so
            // each pixel is filled once; in Invert mode a second pass would undo the first.
            QRegion frame = QRegion(all).subtracted(QRegion(in));
            for (const QRect& r : frame) s_->Fill(p, r, kBlack);
        }
    } else {
        if (!s_->brush.null) p.fillRect(all, Q(s_->Store(s_->brush.color)));
        if (pw > 0) {
            const QColor c = Q(s_->Store(s_->pen.color));
            const int w = all.width(), h = all.height();
            // Four bands pw thick, one along each edge, each cut to the box size; for example, pen
            // 3 on a box 2 high gives top and bottom bands 2 high.
            p.fillRect(QRect(all.left(), all.top(), w, std::min(pw, h)), c);
            p.fillRect(QRect(all.left(), all.bottom() - std::min(pw, h) + 1, w, std::min(pw, h)), c);
            p.fillRect(QRect(all.left(), all.top(), std::min(pw, w), h), c);
            p.fillRect(QRect(all.right() - std::min(pw, w) + 1, all.top(), std::min(pw, w), h), c);
        }
    }
    p.end();
    s_->Done(all);
}

void TDC::FillRect(const TRect& r, const TBrush& brush)
{
    if (!s_->surface || r.IsEmpty() || brush.null) return;
    const QRect dev = s_->Dev(QRect(r.x, r.y, r.w, r.h));
    QPainter p;
    s_->Begin(p);
    p.fillRect(dev, Q(s_->Store(brush.color)));
    p.end();
    s_->Done(dev);
}

void TDC::FillRects(const std::vector<TRect>& rects, const TBrush& brush)
{
    if (!s_->surface || rects.empty() || brush.null) return;
    const QColor c = Q(s_->Store(brush.color));
    QPainter p;
    s_->Begin(p);
    QRect all;
    for (const TRect& r : rects) {
        if (r.IsEmpty()) continue;
        const QRect dev = s_->Dev(QRect(r.x, r.y, r.w, r.h));
        p.fillRect(dev, c);
        all |= dev;
    }
    p.end();
    if (!all.isEmpty()) s_->Done(all);
}

void TDC::MoveTo(int x, int y) { s_->current = QPoint(x, y); }

void TDC::LineTo(int x, int y)
{
    const QPoint from = s_->current;
    const QPoint to(x, y);
    // The current point moves even when nothing is drawn, so a chain of LineTo calls stays in
    // step.
    s_->current = to;
    if (!s_->surface || s_->pen.null || from == to) return;
    const int pw = std::max(1, s_->pen.width);
    QPainter p;
    s_->Begin(p);
    QRect dirty;
    if (from.x() == to.x() || from.y() == to.y()) {
        // Axis-parallel: an exact band pw wide, the end point excluded.
        const QPoint a = from + s_->org, b = to + s_->org;
        QRect band;
        if (a.y() == b.y()) {
            // The end point is left out: from x 2 to x 5 fills x 2..4, and from x 5 to x 2 fills x
            // 3..5; the band extends pw pixels below the line, or to its right for vertical lines.
            const int x0 = a.x() < b.x() ? a.x() : b.x() + 1;
            band = QRect(x0, a.y(), std::abs(b.x() - a.x()), pw);
        } else {
            const int y0 = a.y() < b.y() ? a.y() : b.y() + 1;
            band = QRect(a.x(), y0, pw, std::abs(b.y() - a.y()));
        }
        s_->Fill(p, band, s_->pen.color);
        dirty = band;
    } else {
        if (s_->mode == TDrawMode::Invert) p.setCompositionMode(QPainter::RasterOp_NotDestination);
        // Diagonals use a QPen; Black and Invert both draw black, and Invert does so with the
        // NotDestination raster op set just above.
        TColor c = s_->mode == TDrawMode::White ? kWhite : s_->mode == TDrawMode::Copy ? s_->Store(s_->pen.color) : kBlack;
        p.setPen(QPen(Q(c), pw));
        p.drawLine(from + s_->org, to + s_->org);
        dirty = QRect(from + s_->org, to + s_->org).normalized().adjusted(-pw, -pw, pw, pw);
    }
    p.end();
    s_->Done(dirty);
}

void TDC::TextOut(int x, int y, const std::string& text)
{
    if (!s_->surface) return;
    const QString t = QString::fromStdString(text);
    const QFontMetrics fm(s_->font.Qt());
    // (x, y) is the top-left of the text box, which is sized by advance width and line height; the
    // baseline goes at top plus ascent.
    const QRect box(QPoint(x, y) + s_->org, QSize(fm.horizontalAdvance(t), fm.height()));
    QPainter p;
    s_->Begin(p);
    if (s_->bkOpaque) p.fillRect(box, Q(s_->Store(s_->bk)));
    p.setFont(s_->font.Qt());
    p.setPen(Q(s_->Store(s_->text)));
    p.drawText(box.left(), box.top() + fm.ascent(), t);
    p.end();
    s_->Done(box);
}

TSize TDC::GetTextExtent(const std::string& text) const
{
    const QFontMetrics fm(s_->font.Qt());
    return {fm.horizontalAdvance(QString::fromStdString(text)), fm.height()};
}

void TDC::PatBlt(int x, int y, int w, int h, TRop rop)
{
    if (!s_->surface || w <= 0 || h <= 0) return;
    const QRect dev = s_->Dev(QRect(x, y, w, h));
    QPainter p;
    s_->Begin(p);
    switch (rop) {
    case TRop::DstInvert:
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.fillRect(dev, Qt::black);
        break;
    case TRop::Whiteness: p.fillRect(dev, Qt::white); break;
    case TRop::Blackness: p.fillRect(dev, Qt::black); break;
    // Both fill with the current brush and paint nothing without one; the area is reported to the
    // surface either way.
    case TRop::PatCopy:
    case TRop::SrcCopy:
        if (!s_->brush.null) p.fillRect(dev, Q(s_->Store(s_->brush.color)));
        break;
    }
    p.end();
    s_->Done(dev);
}

void TDC::BitBlt(int x, int y, int w, int h, const TBitmap& src, int sx, int sy, TRop rop)
{
    // Any raster operation other than SrcCopy ignores the source and becomes PatBlt.
    if (rop != TRop::SrcCopy) return PatBlt(x, y, w, h, rop);
    if (!s_->surface || src.IsNull() || w <= 0 || h <= 0) return;
    const QRect dev = s_->Dev(QRect(x, y, w, h));
    QImage part = src.Surface()->image.copy(sx, sy, w, h);  // a copy: source and target may be one
    // Colour copied into a monochrome surface is mapped pixel by pixel to pure white or pure
    // black.
    if (s_->surface->mono && !src.IsMonochrome()) {
        for (int j = 0; j < part.height(); ++j)
            for (int i = 0; i < part.width(); ++i) {
                const QRgb c = part.pixel(i, j);
                part.setPixel(i, j, MonochromeOf(RGB(qRed(c), qGreen(c), qBlue(c))) == kWhite ? 0xffffffff : 0xff000000);
            }
    }
    QPainter p;
    s_->Begin(p);
    p.drawImage(dev.topLeft(), part);
    p.end();
    s_->Done(dev);
}

void TDC::BitBlt(int x, int y, int w, int h, const TDC& src, int sx, int sy, TRop rop)
{
    // Source coordinates are the other context's logical ones, so its origin is added before
    // reading its surface.
    const QPoint o = src.s_->org;
    BitBlt(x, y, w, h, TBitmap(src.s_->surface), sx + o.x(), sy + o.y(), rop);
}

void TDC::SetPixel(int x, int y, TColor c)
{
    if (!s_->surface) return;
    const QPoint d = QPoint(x, y) + s_->org;
    // Points outside the image are ignored, and the clip is not consulted here.
    if (!s_->surface->image.valid(d)) return;
    const TColor v = s_->Store(c);
    s_->surface->image.setPixel(d, qRgb(v.r, v.g, v.b));
    s_->Done(QRect(d, QSize(1, 1)));
}

TColor TDC::GetPixel(int x, int y) const
{
    if (!s_->surface) return kBlack;
    const QPoint d = QPoint(x, y) + s_->org;
    // With no surface, or outside the image, the read gives black.
    if (!s_->surface->image.valid(d)) return kBlack;
    const QRgb p = s_->surface->image.pixel(d);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}
