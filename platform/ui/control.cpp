/*
 * Keeps a child control's position, size, style and text in Attr and text_ until its widget
 * exists, then pushes the text to the widget; after that, text is read from and written to the
 * widget. Notify offers each notification to the control's own message map first. It passes the
 * notification on to the parent only when no handler is mapped or the handler leaves DefaultWanted
 * set.
 */
#include "ui/control.h"

#include <QWidget>

#include "widgets.h"

TControl::TControl(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h)
    : TWindow(parent, text), text_(text)
{
    Attr.Style = Style::Child | Style::Visible;
    Attr.Id = id;
    Attr.X = x;
    Attr.Y = y;
    Attr.W = w;
    Attr.H = h;
}

TControl::TControl(TWindow* parent, int id) : TWindow(parent)
{
    Attr.Style = Style::Child | Style::Visible;
    Attr.Id = id;
}

void TControl::ApplyTemplate(const TControlTemplate& t, const TRect& px)
{
    Attr.X = px.x;
    Attr.Y = px.y;
    Attr.W = px.w;
    Attr.H = px.h;
    if (t.Has("border")) Attr.Style |= Style::Border;
    if (t.Has("tabstop")) Attr.Style |= Style::TabStop;
    if (t.Has("vscroll")) Attr.Style |= Style::VScroll;
    // Every style name is kept, not only the three mapped to flags, so HasTemplateStyle can answer
    // for any of them.
    templateStyles_ = t.styles;
    text_ = t.text;
}

bool TControl::HasTemplateStyle(std::string_view s) const
{
    for (const auto& t : templateStyles_)
        if (t == s) return true;
    return false;
}

void TControl::GetWindowClass(TWindowClass& wc) const
{
    TWindow::GetWindowClass(wc);
    wc.style |= ClassStyle::DoubleClicks;
}

void TControl::Watch(QWidget* w)
{
    w->installEventFilter(new TControlFilter(this, w));
}

void TControl::AfterCreateWidgets()
{
    ApplyText(text_);
}

void TControl::SetText(const std::string& text)
{
    text_ = text;
    // Before creation only text_ changes, and AfterCreateWidgets applies it once the widget
    // exists.
    if (IsCreated()) ApplyText(text);
}

std::string TControl::GetText() const
{
    return IsCreated() ? ReadText() : text_;
}

void TControl::Notify(int code)
{
    TMessage m;
    m.Msg = WM_NOTIFY_CONTROL;
    m.WParam = static_cast<WPARAM>(GetId());
    m.LParam = code;
    m.Id = GetId();
    m.Code = code;
    m.Control = this;
    if (const auto* h = MessageMap().Find(TMessageMap::Kind::Message, WM_NOTIFY_CONTROL)) {
        (*h)(*this, m);
        if (!m.DefaultWanted) return;
    }
    // If the handle is no longer alive after the handler ran, the parent is not told.
    if (!IsWindowAlive(Handle())) return;
    if (TWindow* p = Parent()) p->DispatchNotify(this, GetId(), code);
}
