/*
 * Runs modal dialogs through a replaceable provider: the one installed by SetDialogProvider, else
 * a built-in Qt provider. The free functions InputDialog, FileDialog and ShowMessageBox turn their
 * arguments into requests for whichever provider is active. The Qt provider parents each dialog to
 * the owner's top-level window, shows it with exec and copies the result back into the request.
 */
#include "ui/provider.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialog.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace {
// Not owned; null selects the Qt provider.
TDialogProvider* installed = nullptr;

QWidget* OwnerWidget(TWindow* owner)
{
    QWidget* f = owner ? owner->Frame() : nullptr;
    // A null owner or an uncreated window gives a dialog without a parent.
    return f ? f->window() : nullptr;
}
}  // namespace

TDialogProvider::~TDialogProvider() = default;

TDialogProvider& DialogProvider()
{
    static TQtDialogProvider qt;
    return installed ? *installed : qt;
}

TDialogProvider* SetDialogProvider(TDialogProvider* provider)
{
    // Returns the previous provider so the caller can restore it; null brings back the Qt
    // provider.
    return std::exchange(installed, provider);
}

int TQtDialogProvider::RunModal(TDialog& dialog)
{
    if (!dialog.BeginModal()) {
        // EndModal runs even when BeginModal fails, and the result is then IDCANCEL.
        dialog.EndModal();
        return IDCANCEL;
    }
    const int result = dialog.RunModalLoop();
    dialog.EndModal();
    return result;
}

int TQtDialogProvider::MessageBox(TWindow* owner, const std::string& text, const std::string& caption, unsigned flags)
{
    QMessageBox box(OwnerWidget(owner));
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    // flags combine one icon and one button group, and each is masked out separately.
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    QMessageBox::StandardButtons buttons;
    switch (flags & MB_BUTTONMASK) {
    case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case MB_YESNOCANCEL: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MB_RETRYCANCEL: buttons = QMessageBox::Retry | QMessageBox::Cancel; break;
    default: buttons = QMessageBox::Ok; break;
    }
    box.setStandardButtons(buttons);
    switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Retry: return IDRETRY;
    // Closing the box without a button lands here: an OK-only box reports IDOK and any other
    // reports IDCANCEL. For example, MB_YESNO closed this way gives IDCANCEL.
    default: return (flags & MB_BUTTONMASK) == MB_OK ? IDOK : IDCANCEL;
    }
}

bool TQtDialogProvider::Input(TWindow* owner, TInputRequest& request)
{
    QDialog dialog(OwnerWidget(owner));
    dialog.setWindowTitle(QString::fromStdString(request.caption));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QString::fromStdString(request.prompt), &dialog));
    auto* edit = new QLineEdit(QString::fromStdString(request.text), &dialog);
    // A limit of 0 or less sets no maximum length.
    if (request.limit > 0) edit->setMaxLength(request.limit);
    edit->selectAll();
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // On cancel, request.text keeps its old value.
    if (dialog.exec() != QDialog::Accepted) return false;
    request.text = edit->text().toStdString();
    return true;
}

bool TQtDialogProvider::File(TWindow* owner, TFileRequest& request)
{
    const QString name = QString::fromStdString(request.fileName);
    // A name with wildcards becomes a filter and is not preselected as a file.
    const bool pattern = name.contains('*') || name.contains('?');
    QString filter;
    // Lists the pattern in both cases, so "*.Txt" becomes "*.Txt (*.txt *.TXT)".
    if (pattern) filter = QStringLiteral("%1 (%2 %3)").arg(name, name.toLower(), name.toUpper());
    QFileDialog dialog(OwnerWidget(owner));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Explicit filters take precedence over a pattern in the file name.
    if (!request.filters.empty()) {
        QStringList filters;
        for (const std::string& f : request.filters) filters << QString::fromStdString(f);
        dialog.setNameFilters(filters);
    } else if (pattern) {
        dialog.setNameFilter(filter);
    }
    if (!pattern && !name.isEmpty()) dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    request.fileName = dialog.selectedFiles().first().toStdString();
    return true;
}

bool InputDialog(TWindow* owner, const std::string& caption, const std::string& prompt, std::string& text, int bufferSize)
{
    // bufferSize includes a terminator: 81 allows 80 characters, and 1 or less means no limit.
    TInputRequest r{caption, prompt, text, bufferSize > 1 ? bufferSize - 1 : 0};
    if (!DialogProvider().Input(owner, r)) return false;
    // A provider may return more text than the limit, so the result is cut to the limit here.
    if (r.limit > 0 && static_cast<int>(r.text.size()) > r.limit) r.text.resize(static_cast<size_t>(r.limit));
    text = r.text;
    return true;
}

bool FileDialog(TWindow* owner, bool save, std::string& fileName, const std::vector<std::string>& filters)
{
    TFileRequest r{save, fileName, filters};
    if (!DialogProvider().File(owner, r)) return false;
    // fileName changes only when the dialog was accepted.
    fileName = r.fileName;
    return true;
}

int ShowMessageBox(TWindow* owner, const std::string& text, const std::string& caption, unsigned flags)
{
    return DialogProvider().MessageBox(owner, text, caption, flags);
}
