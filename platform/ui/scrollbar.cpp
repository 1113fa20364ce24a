/*
 * Wraps a scroll bar widget as a control that keeps its own range, position and step sizes in
 * min_, max_, pos_, line_ and page_. These can be set before the widget exists, and CreateWidget
 * applies them when it builds the bar. User actions on the bar become SB_ notification codes. The
 * setters change the widget with its signals blocked, so only user input notifies.
 */
#include "ui/scrollbar.h"

#include <QScrollBar>
#include <QSignalBlocker>

namespace {
QScrollBar* Bar(const TWindow* w) { return static_cast<QScrollBar*>(w->Widget()); }

// Maps slider actions to scroll codes; actions with no code give -1 and are not notified.
int CodeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return -1;
    }
}
}  // namespace

TScrollBar::TScrollBar(TWindow* parent, int id, int x, int y, int w, int h, bool horizontal)
    : TControl(parent, id, "", x, y, w, h), horizontal_(horizontal)
{
}

TScrollBar::TScrollBar(TWindow* parent, int id) : TControl(parent, id), horizontal_(true) {}

void TScrollBar::ApplyTemplate(const TControlTemplate& t, const TRect& pixels)
{
    TControl::ApplyTemplate(t, pixels);
    // Any kind other than vscrollbar gives a horizontal bar.
    horizontal_ = t.kind != "vscrollbar";
}

QWidget* TScrollBar::CreateWidget(QWidget* parent)
{
    auto* bar = new QScrollBar(horizontal_ ? Qt::Horizontal : Qt::Vertical, parent);
    bar->setRange(min_, max_);
    bar->setValue(pos_);
    bar->setSingleStep(line_);
    bar->setPageStep(page_);
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, bar](int action) {
        // The slider position is already moved; commit it before telling anybody.
        const int code = CodeOf(action);
        bar->setValue(bar->sliderPosition());
        pos_ = bar->value();
        // Dragging reports SB_THUMBTRACK on each move; releasing the thumb then reports
        // SB_THUMBPOSITION.
        if (code >= 0) Notify(code);
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [this, bar] {
        pos_ = bar->value();
        Notify(SB_THUMBPOSITION);
    });
    Watch(bar);
    return bar;
}

void TScrollBar::SetRange(int min, int max)
{
    min_ = min;
    // An inverted range collapses to min..min, and the stored position is pulled into the new
    // range.
    max_ = max < min ? min : max;
    pos_ = std::clamp(pos_, min_, max_);
    if (IsCreated()) {
        const QSignalBlocker block(Bar(this));
        Bar(this)->setRange(min_, max_);
        Bar(this)->setValue(pos_);
    }
}

void TScrollBar::GetRange(int& min, int& max) const
{
    min = min_;
    max = max_;
}

void TScrollBar::SetPosition(int pos)
{
    pos_ = std::clamp(pos, min_, max_);
    if (IsCreated()) {
        const QSignalBlocker block(Bar(this));
        Bar(this)->setValue(pos_);
    }
}

// Once the widget exists, its value is the answer; before that, the stored position is.
int TScrollBar::GetPosition() const { return IsCreated() ? Bar(this)->value() : pos_; }

void TScrollBar::SetLineMagnitude(int step)
{
    line_ = step;
    if (IsCreated()) Bar(this)->setSingleStep(step);
}

void TScrollBar::SetPageMagnitude(int step)
{
    page_ = step;
    if (IsCreated()) Bar(this)->setPageStep(step);
}
