/*
 * Wraps a one-line QLineEdit as an edit control with an optional length limit, centring from the
 * template's "center" flag, and selection, undo and modified-state access. EN_CHANGE is sent only
 * for edits by the user, since text set through ApplyText raises no textEdited and clears the
 * modified flag. Focus notifications come from AfterInput. Most accessors do nothing or return a
 * neutral value before the widget exists.
 */
#include "ui/edit.h"

#include <QLineEdit>

namespace {
// Assumes the widget is the QLineEdit that CreateWidget made.
QLineEdit* Line(const TWindow* w) { return static_cast<QLineEdit*>(w->Widget()); }
}  // namespace

TEdit::TEdit(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h, int limit)
    : TControl(parent, id, text, x, y, w, h), limit_(limit)
{
    Attr.Style |= Style::Border | Style::TabStop;
}

TEdit::TEdit(TWindow* parent, int id, int limit) : TControl(parent, id), limit_(limit) {}

void TEdit::ApplyTemplate(const TControlTemplate& t, const TRect& pixels)
{
    TControl::ApplyTemplate(t, pixels);
    centered_ = t.Has("center");
}

QWidget* TEdit::CreateWidget(QWidget* parent)
{
    auto* line = new QLineEdit(parent);
    // A limit of zero or less leaves Qt's default maximum length.
    if (limit_ > 0) line->setMaxLength(limit_);
    line->setFrame(Attr.Style & Style::Border);
    if (centered_) line->setAlignment(Qt::AlignCenter);
    line->setTextMargins(0, 0, 0, 0);
    // textEdited fires only for user input, so setting text in code never sends EN_CHANGE.
    QObject::connect(line, &QLineEdit::textEdited, line, [this] { Notify(EN_CHANGE); });
    Watch(line);
    return line;
}

void TEdit::ApplyText(const std::string& text)
{
    if (auto* l = Line(this)) {
        l->setText(QString::fromStdString(text));
        // Text set in code does not count as a modification by the user.
        l->setModified(false);
    }
}

std::string TEdit::ReadText() const { return Line(this)->text().toStdString(); }

bool TEdit::IsModified() const { return IsCreated() && Line(this)->isModified(); }
void TEdit::ClearModify()
{
    if (IsCreated()) Line(this)->setModified(false);
}
bool TEdit::CanUndo() const { return IsCreated() && Line(this)->isUndoAvailable(); }
void TEdit::Undo()
{
    if (CanUndo()) Line(this)->undo();
}

void TEdit::SetSelection(int start, int end)
{
    if (!IsCreated()) return;
    const int len = static_cast<int>(Line(this)->text().size());
    // Both ends are kept inside the text, and end never before start: with "hello", (3, 10)
    // selects 3 to 5, and (4, 2) gives an empty selection at 4.
    start = std::clamp(start, 0, len);
    end = std::clamp(end, start, len);
    Line(this)->setSelection(start, end - start);
}

void TEdit::GetSelection(int& start, int& end) const
{
    start = end = 0;
    if (!IsCreated()) return;
    const QLineEdit* l = Line(this);
    if (l->hasSelectedText()) {
        start = l->selectionStart();
        end = l->selectionEnd();
    } else {
        // With nothing selected, both ends are the cursor position.
        start = end = l->cursorPosition();
    }
}

void TEdit::AfterInput(const TMessage& m)
{
    if (m.Msg == WM_SETFOCUS) Notify(EN_SETFOCUS);
    else if (m.Msg == WM_KILLFOCUS) Notify(EN_KILLFOCUS);
}
