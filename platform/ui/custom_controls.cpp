/*
 * Supplies picture-based controls. The bitmap button draws itself: its normal and pressed pictures
 * are loaded by id once widgets exist, and each paint stretches the chosen picture over the client
 * area, or draws a plain grey box when there is none. The bitmap panel and the icon static are
 * centred labels built from resource images. The shade panel paints a bevelled gradient that lets
 * mouse events through and sits beneath its siblings.
 */
#include "ui/custom_controls.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include "ui/cursor.h"
#include "ui/resources.h"
#include "surface.h"

TBitmapButton::TBitmapButton(TWindow* parent, int id, int x, int y, int w, int h)
    : TButton(parent, id, "", x, y, w, h)
{
    SetOwnerDraw(true);
}

TBitmapButton::TBitmapButton(TWindow* parent, int id) : TButton(parent, id) { SetOwnerDraw(true); }

void TBitmapButton::AfterCreateWidgets()
{
    TButton::AfterCreateWidgets();
    normal_ = TBitmap::Load(NormalPicture(GetId()));
    pressed_ = TBitmap::Load(PressedPicture(GetId()));
    // With NoFocus the button is never reached by Tab and does not take focus on a click.
    Widget()->setFocusPolicy(Qt::NoFocus);
}

void TBitmapButton::DrawButton(TDC& dc, bool down)
{
    const TRect r = GetClientRect();
    // The pressed picture is used only when the button is down and one was loaded; otherwise the
    // normal picture shows even while down.
    const TBitmap& pic = down && !pressed_.IsNull() ? pressed_ : normal_;
    if (pic.IsNull()) {
        // No picture: a plain raised or sunken face.
        dc.SelectBrush({down ? RGB(160, 160, 160) : RGB(212, 208, 200)});
        dc.SelectPen({RGB(64, 64, 64), 1});
        dc.Rectangle(0, 0, r.w, r.h);
        return;
    }
    // The picture scaled to the button (pictures are drawn for the template's size).
    QImage scaled = pic.Surface()->image.scaled(r.w, r.h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The scaled image is wrapped in a fresh surface so it can go through the device context's
    // BitBlt.
    auto s = std::make_shared<TSurface>();
    s->image = scaled;
    dc.BitBlt(0, 0, r.w, r.h, TBitmap(s), 0, 0);
}

TBitmapPanel::TBitmapPanel(TWindow* parent, int id, int x, int y, int w, int h) : TControl(parent, id, "", x, y, w, h) {}
TBitmapPanel::TBitmapPanel(TWindow* parent, int id) : TControl(parent, id) {}

QWidget* TBitmapPanel::CreateWidget(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // The picture is looked up by the id plus 1000; for example, id 5 loads bitmap "1005".
    const QImage img = TResources::Instance().LoadImage("bitmap", std::to_string(GetId() + 1000));
    // Sizes below 1 are raised to 1 so the scale always gets a positive size.
    if (!img.isNull())
        label->setPixmap(QPixmap::fromImage(img.scaled(std::max(Attr.W, 1), std::max(Attr.H, 1),
                                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    label->setAlignment(Qt::AlignCenter);
    Watch(label);
    return label;
}

namespace {
// A bevelled panel with a soft vertical shade, drawn behind the controls it groups.
class TShadeWidget : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(236, 236, 240));
        g.setColorAt(1, QColor(196, 198, 206));
        p.fillRect(rect(), g);
        p.setPen(QColor(255, 255, 255));
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        p.setPen(QColor(120, 122, 130));
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }
};
}  // namespace

TShadePanel::TShadePanel(TWindow* parent, int id, int x, int y, int w, int h) : TControl(parent, id, "", x, y, w, h) {}
TShadePanel::TShadePanel(TWindow* parent, int id) : TControl(parent, id) {}

QWidget* TShadePanel::CreateWidget(QWidget* parent)
{
    auto* w = new TShadeWidget(parent);
    // Clicks fall through to whatever lies under the panel.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Lowered to the bottom of its siblings' stacking order so it stays behind the controls it
    // groups.
    w->lower();
    return w;
}

TIconStatic::TIconStatic(TWindow* parent, int id, const std::string& iconName, int x, int y, int w, int h)
    : TControl(parent, id, iconName, x, y, w, h)
{
}
TIconStatic::TIconStatic(TWindow* parent, int id) : TControl(parent, id) {}

QWidget* TIconStatic::CreateWidget(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // The control's text is the icon name; a missing icon leaves the label empty, and the pixmap
    // is asked for at least 16 by 16.
    const TIcon icon = TIcon::Load(text_);
    if (!icon.IsNull()) label->setPixmap(icon.Qt().pixmap(std::max(Attr.W, 16), std::max(Attr.H, 16)));
    label->setAlignment(Qt::AlignCenter);
    Watch(label);
    return label;
}
