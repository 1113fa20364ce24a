/*
 * Builds a dialog from a named template and runs it modeless or modal. The constructor reads the
 * template, turns its dialog units into pixels through the base units of the template's font, and
 * turns its flags into window styles. CreateWidget binds the template's controls first, and
 * CreateFrame wraps a popup dialog in its own dialog frame. A modal run goes BeginModal,
 * RunModalLoop, EndModal, with Execute handing the dialog to the dialog provider. Every close
 * passes through CloseWindow: a modal run ends its QDialog with the result, while a modeless
 * dialog is destroyed.
 */
#include "ui/dialog.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QVBoxLayout>

#include "ui/button.h"
#include "ui/custom_controls.h"
#include "ui/edit.h"
#include "ui/listbox.h"
#include "ui/provider.h"
#include "ui/resources.h"
#include "ui/scrollbar.h"
#include "widgets.h"
#include "window_internal.h"

// Takes the average letter width over the 52 letters and halves it with rounding. For example, a
// 364-pixel sample gives 364 / 26 = 14, then (14 + 1) / 2 = 7. An unknown face or a size of zero
// or less keeps the application font's value, and both results are at least 1.
TBaseUnits BaseUnitsOfFont(const std::string& face, int points)
{
    QFont font = QApplication::font();
    if (!face.empty() && QFontDatabase::families().contains(QString::fromStdString(face), Qt::CaseInsensitive))
        font.setFamily(QString::fromStdString(face));
    if (points > 0) font.setPointSize(points);
    const QFontMetrics fm(font);
    const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int avg = (fm.horizontalAdvance(sample) / 26 + 1) / 2;
    return {std::max(avg, 1), std::max(fm.height(), 1)};
}

TDialog::TDialog(TWindow* parent, const std::string& templateName)
    : TWindow(parent, templateName), name_(templateName)
{
    // With no such template the dialog keeps the base window's defaults, and template_ stays null,
    // which BindControls, CreateWidget and GetClassName all check.
    template_ = TResources::Instance().Dialog(templateName);
    if (!template_) return;
    const TDialogTemplate& t = *template_;
    SetCaption(t.caption);
    base_ = BaseUnitsOfFont(t.fontFace, t.fontPoints);
    // With base units 7 × 16, the template rect x 10, y 10, w 100, h 50 becomes x 18 (17.5
    // rounded), y 20, w 175 and h 100, since x counts in quarters of base.x and y in eighths of
    // base.y.
    const TRect px = DialogUnitsToPixels(t.rect, base_);
    Attr.X = px.x;
    Attr.Y = px.y;
    Attr.W = px.w;
    Attr.H = px.h;
    unsigned style = 0;
    // A template without "child" is always a popup, so a dialog is never left with neither style.
    if (t.Has("child")) style |= Style::Child;
    else style |= Style::Popup;
    if (t.Has("visible")) style |= Style::Visible;
    if (t.Has("caption")) style |= Style::Caption;
    if (t.Has("sysmenu")) style |= Style::SysMenu;
    if (t.Has("sizeborder")) style |= Style::SizeBorder;
    if (t.Has("minbox")) style |= Style::MinBox;
    if (t.Has("maxbox")) style |= Style::MaxBox;
    if (t.Has("modalframe")) style |= Style::DialogFrame;
    Attr.Style = style;
}

std::string TDialog::GetClassName() const
{
    // A class name given in the template wins; otherwise every dialog shares the name "TDialog".
    return template_ && !template_->className.empty() ? template_->className : "TDialog";
}

void TDialog::GetWindowClass(TWindowClass& wc) const
{
    TWindow::GetWindowClass(wc);
    wc.whiteBackground = false;
}

const TMessageMap& TDialog::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TWindow::MessageMap())
                                       .Command(IDOK, &TDialog::Ok)
                                       .Command(IDCANCEL, &TDialog::Cancel);
    return map;
}

void TDialog::DefWndProc(TMessage& m)
{
    // Closing the frame becomes an IDCANCEL command, so it runs Cancel or any handler that a
    // derived map puts on IDCANCEL.
    if (m.Msg == WM_CLOSE) {
        SendMessage(WM_COMMAND, IDCANCEL);
        return;
    }
    // Only keys that DialogKey takes (Escape and Return) stop here; every other key reaches the
    // base window.
    if (m.Msg == WM_KEYDOWN && DialogKey(static_cast<int>(m.WParam))) return;
    TWindow::DefWndProc(m);
}

// A visible, enabled button holding the focus wins at once; otherwise the first default button in
// child order is chosen, and null means there is none.
TButton* TDialog::ReturnButton() const
{
    TButton* def = nullptr;
    for (TWindow* c : Children()) {
        auto* b = dynamic_cast<TButton*>(c);
        if (!b || !b->IsCreated() || !b->Widget()->isVisible() || !b->Widget()->isEnabled()) continue;
        if (b->Widget()->hasFocus()) return b;
        if (b->IsDefault() && !def) def = b;
    }
    return def;
}

bool TDialog::DialogKey(int key)
{
    // Keys come here when the control with the focus left them (an edit field, a list, a
    // button, the dialog's own area); a control that takes Return itself never sends it on.
    if (key == VK_ESCAPE) {
        SendMessage(WM_COMMAND, IDCANCEL);
        return true;
    }
    if (key == VK_RETURN) {
        // The handle is kept before the click, because the button's handler may destroy the
        // dialog; IDOK is sent only if the window still lives.
        const HWND self = Handle();
        if (TButton* b = ReturnButton(); b && b->Click()) return true;
        if (IsWindowAlive(self)) SendMessage(WM_COMMAND, IDOK);
        return true;
    }
    return false;
}

void TDialog::Ok(TMessage&)
{
    // CanClose can veto OK, and then the dialog stays open with no result set.
    if (CanClose()) CloseWindow(IDOK);
}

void TDialog::Cancel(TMessage&) { CloseWindow(IDCANCEL); }

void TDialog::CloseWindow(int result)
{
    result_ = result;
    // A modal close only ends the QDialog's exec with the result; the object and its widgets stay
    // until EndModal.
    if (modal_) {
        if (auto* d = dynamic_cast<QDialog*>(Frame())) d->done(result);
        return;
    }
    Destroy();
}

void TDialog::BindControls()
{
    // Runs once per dialog object, so recreating the widgets does not add the controls a second
    // time.
    if (!template_ || bound_) return;
    bound_ = true;
    for (const TControlTemplate& c : template_->controls) {
        const TRect px = DialogUnitsToPixels(c.rect, base_);
        TControl* control = nullptr;
        for (TWindow* child : Children())
            if (child->GetId() == c.id && c.id != -1 && !child->IsCreated()) control = dynamic_cast<TControl*>(child);
        if (!control) {
            if (c.kind == "static") control = new TStatic(this, c.id);
            else if (c.kind == "edit") control = new TEdit(this, c.id);
            else if (c.kind == "button") control = new TButton(this, c.id);
            else if (c.kind == "checkbox" || c.kind == "bcheckbox") control = new TCheckBox(this, c.id);
            else if (c.kind == "listbox") control = new TListBoxControl(this, c.id);
            else if (c.kind == "hscrollbar" || c.kind == "vscrollbar") control = new TScrollBar(this, c.id);
            else if (c.kind == "icon") control = new TIconStatic(this, c.id);
            else if (c.kind == "bitbutton") control = new TBitmapButton(this, c.id);
            else if (c.kind == "bitmap") control = new TBitmapPanel(this, c.id);
            else if (c.kind == "shade") control = new TShadePanel(this, c.id);
            else continue;
        }
        control->ApplyTemplate(c, px);
    }
}

QWidget* TDialog::CreateWidget(QWidget* parent)
{
    // Binding comes before the base builds the widget, so controls made from the template are
    // already children at that point.
    BindControls();
    QWidget* w = TWindow::CreateWidget(parent);
    if (template_ && !template_->fontFace.empty()) {
        QFont f = QApplication::font();
        // Only the point size comes from the template; the family stays the application's even
        // when the template names a face.
        if (template_->fontPoints > 0) f.setPointSize(template_->fontPoints);
        w->setFont(f);
    }
    return w;
}

void TDialog::CreateFrame()
{
    // A child dialog with a parent sits inside the parent like any window, and it gets no frame of
    // its own.
    if ((Attr.Style & Style::Child) && Parent()) return TWindow::CreateFrame();
    // A popup dialog: a dialog frame holding the client.
    QWidget* owner = Parent() && Parent()->Frame() ? Parent()->Frame()->window() : nullptr;
    auto* frame = new TDialogFrame(this, owner);
    frame->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          ((Attr.Style & Style::SysMenu) ? Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                                         : Qt::WindowFlags()));
    frame->setWindowTitle(QString::fromStdString(GetCaption()));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Widget());
    frame->setModal(modal_);
    SetFrame(frame);
    QPoint pos(Attr.X, Attr.Y);
    // The template position is relative to the parent's child area, so it is mapped to screen
    // coordinates before the frame is moved.
    if (Parent() && Parent()->ChildContainer()) pos = Parent()->ChildContainer()->mapToGlobal(pos);
    frame->move(pos);
    // Without "sizeborder" the dialog cannot be resized.
    if (Attr.Style & Style::SizeBorder) frame->resize(Attr.W, Attr.H);
    else frame->setFixedSize(Attr.W, Attr.H);
}

bool TDialog::BeginModal()
{
    modal_ = true;
    // IDCANCEL is the result when the run ends without a command, for instance when the frame is
    // closed from outside.
    result_ = IDCANCEL;
    // Forcing popup makes CreateFrame build a dialog frame, even for a template marked child.
    Attr.Style = (Attr.Style & ~Style::Child) | Style::Popup;
    return Create();
}

int TDialog::RunModalLoop()
{
    auto* d = dynamic_cast<QDialog*>(Frame());
    // With no dialog frame nothing can run modal, so the result is cancel.
    if (!d) return IDCANCEL;
    d->exec();
    return result_;
}

void TDialog::EndModal()
{
    // Take the window off the screen but keep the object: rebuild on the next run.
    DestroyWidgets();
    modal_ = false;
}

int TDialog::Execute()
{
    // The result is kept on the object as well, after the provider's run.
    const int result = DialogProvider().RunModal(*this);
    result_ = result;
    return result;
}
