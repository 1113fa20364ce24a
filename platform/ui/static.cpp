/*
 * A text label control that stores its text cut to limit_ characters and, when fit_ is set,
 * shrinks the font until the text fits the label's width. The alignment comes from the center and
 * right template styles, and the Border style adds a box frame.
 */
#include "ui/static.h"

#include <QFontMetrics>
#include <QLabel>

TStatic::TStatic(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h, int limit)
    : TControl(parent, id, text, x, y, w, h), limit_(limit)
{
}

TStatic::TStatic(TWindow* parent, int id, int limit) : TControl(parent, id), limit_(limit) {}

void TStatic::ApplyTemplate(const TControlTemplate& t, const TRect& pixels)
{
    TControl::ApplyTemplate(t, pixels);
    centered_ = t.Has("center");
    right_ = t.Has("right");
}

QWidget* TStatic::CreateWidget(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment((centered_ ? Qt::AlignHCenter : right_ ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (Attr.Style & Style::Border) {
        label->setFrameShape(QFrame::Box);
        label->setLineWidth(1);
        label->setStyleSheet("QLabel { border: 1px solid palette(dark); background: palette(base); padding: 0 2px; }");
    }
    label->setTextFormat(Qt::PlainText);
    Watch(label);
    return label;
}

void TStatic::ApplyText(const std::string& text)
{
    std::string t = text;
    // The cut counts bytes of the std::string: a limit of 5 keeps the first five bytes.
    if (limit_ > 0 && static_cast<int>(t.size()) > limit_) t.resize(static_cast<size_t>(limit_));
    text_ = t;
    if (auto* l = static_cast<QLabel*>(Widget())) {
        l->setText(QString::fromStdString(t));
        if (fit_) FitText(l);
    }
}

void TStatic::FitText(QLabel* label)
{
    constexpr qreal kSmallestPoints = 5;
    label->ensurePolished(); // the style sheet's border and padding take their room first
    // Each fit starts from the parent's font, so it begins at full size and not at a size shrunk
    // by an earlier fit.
    QFont font = label->parentWidget() ? label->parentWidget()->font() : label->font();
    const int room = label->contentsRect().width();
    // Steps down half a point at a time while the text is wider than the contents rectangle, and
    // stops at 5 points even if the text still overflows.
    for (qreal points = font.pointSizeF();
         points > kSmallestPoints && QFontMetrics(font).horizontalAdvance(label->text()) > room;) {
        points -= 0.5;
        font.setPointSizeF(points);
    }
    label->setFont(font);
}

// Returns the stored, possibly cut text, not the label's own.
std::string TStatic::ReadText() const { return text_; }
