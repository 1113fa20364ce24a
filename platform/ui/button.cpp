/*
 * Wraps Qt push buttons and check boxes as window controls. TButton creates a TButtonWidget that
 * paints as a normal Qt button or, for owner-drawn buttons, lets the owning TButton draw into an
 * offscreen surface that is then copied onto the widget. Clicks on either kind of widget become
 * BN_CLICKED notifications. TCheckBox keeps its check state in pending_ until its widget exists,
 * and reads and writes the widget once it is created.
 */
#include "ui/button.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>

#include "surface.h"

namespace {
// A push button that lets its window object paint it when owner-drawn.
class TButtonWidget : public QPushButton {
public:
    TButtonWidget(TButton* owner, QWidget* parent) : QPushButton(parent), owner(owner) {}
    TButton* owner;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // With no owner, or when the owner does not draw, Qt paints the button itself.
        if (!owner || !owner->IsOwnerDraw()) return QPushButton::paintEvent(e);
        auto surface = MakeSurface(width(), height(), false);
        {
            TDC dc(surface);
            owner->DrawButton(dc, isDown());
        }
        QPainter p(this);
        p.drawImage(0, 0, surface->image);
    }
};
}  // namespace

TButton::TButton(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h, bool isDefault)
    : TControl(parent, id, text, x, y, w, h), default_(isDefault)
{
    Attr.Style |= Style::TabStop;
}

TButton::TButton(TWindow* parent, int id) : TControl(parent, id), default_(false) {}

void TButton::ApplyTemplate(const TControlTemplate& t, const TRect& pixels)
{
    TControl::ApplyTemplate(t, pixels);
    default_ = t.Has("default");
}

QWidget* TButton::CreateWidget(QWidget* parent)
{
    auto* b = new TButtonWidget(this, parent);
    // With auto-default off, only a button made as default (directly or through the template's
    // "default") acts as the default button.
    b->setAutoDefault(false);
    b->setDefault(default_);
    // Owner-drawn buttons never take the keyboard focus.
    if (ownerDraw_) b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(b, &QPushButton::clicked, b, [this] { Notify(BN_CLICKED); });
    Watch(b);
    return b;
}

void TButton::ApplyText(const std::string& text)
{
    if (auto* b = static_cast<QPushButton*>(Widget())) b->setText(QString::fromStdString(text));
}

void TButton::DrawButton(TDC&, bool) {}

void TButton::Redraw()
{
    if (QWidget* w = Widget()) w->repaint();
}

TCheckBox::TCheckBox(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h)
    : TControl(parent, id, text, x, y, w, h)
{
    Attr.Style |= Style::TabStop;
}

TCheckBox::TCheckBox(TWindow* parent, int id) : TControl(parent, id) {}

QWidget* TCheckBox::CreateWidget(QWidget* parent)
{
    auto* c = new QCheckBox(parent);
    // The widget starts with the state given to SetCheck before it was created; any nonzero state
    // means checked.
    c->setChecked(pending_ != 0);
    QObject::connect(c, &QCheckBox::clicked, c, [this] { Notify(BN_CLICKED); });
    Watch(c);
    return c;
}

bool TButton::Click()
{
    auto* b = static_cast<QPushButton*>(Widget());
    // A hidden or disabled button, or one without a widget, is not clicked. Otherwise Qt's click
    // emits clicked and so sends BN_CLICKED.
    if (!b || !b->isVisible() || !b->isEnabled()) return false;
    b->click();
    return true;
}

void TCheckBox::ApplyText(const std::string& text)
{
    if (auto* c = static_cast<QCheckBox*>(Widget())) c->setText(QString::fromStdString(text));
}

int TCheckBox::GetCheck() const
{
    // Before creation the stored value comes back as it was given. After creation the result is
    // only ever 0 or 1.
    return IsCreated() ? (static_cast<QCheckBox*>(Widget())->isChecked() ? 1 : 0) : pending_;
}

void TCheckBox::SetCheck(int state)
{
    // The state is always stored as well, so a widget created later starts with it.
    pending_ = state;
    if (IsCreated()) static_cast<QCheckBox*>(Widget())->setChecked(state != 0);
}
