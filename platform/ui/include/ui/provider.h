#pragma once
// Every modal dialog, message box, input dialog and file dialog goes through the dialog
// provider. The real one shows Qt dialogs; tests install a scripted one that answers from a
// script and reports dialogs it did not expect. The platform core's MessageBox hook is routed
// here by the application. User-interface thread.
#include <string>
#include <vector>

#include "ui/export.h"

class TDialog;
class TWindow;

/// The standard input dialog: caption, prompt, an edit field with an initial text, OK, Cancel.
struct TInputRequest {
    std::string caption;
    std::string prompt;
    std::string text;  ///< initial text in; the answer out
    int limit = 0;     ///< the most characters that can be typed (0: no limit)
};

/// The file dialog in its open or save form.
struct TFileRequest {
    bool save = false;
    std::string fileName;  ///< in: a name or a pattern such as "*.MID"; out: the chosen path
    /// The filters offered, first chosen, each "Name (patterns)" as "MIDI files (*.mid *.midi)";
    /// none: the pattern of fileName (when it is one) is the filter.
    std::vector<std::string> filters;
};

class ZUI_API TDialogProvider {
public:
    virtual ~TDialogProvider();
    /// Runs a template dialog modally; returns its result (IDOK, IDCANCEL, …).
    virtual int RunModal(TDialog& dialog) = 0;
    /// Shows a message box; returns IDOK, IDCANCEL, IDYES or IDNO.
    virtual int MessageBox(TWindow* owner, const std::string& text, const std::string& caption, unsigned flags) = 0;
    /// True when ended with OK; the answer is in request.text.
    virtual bool Input(TWindow* owner, TInputRequest& request) = 0;
    /// True when ended with OK; the path is in request.fileName.
    virtual bool File(TWindow* owner, TFileRequest& request) = 0;
};

/// The provider in use: the one installed, else the Qt one.
ZUI_API TDialogProvider& DialogProvider();
/// Installs a provider (null: the Qt one again); returns the previous one (null for Qt's).
ZUI_API TDialogProvider* SetDialogProvider(TDialogProvider* provider);

/// The provider of real Qt dialogs.
class ZUI_API TQtDialogProvider : public TDialogProvider {
public:
    int RunModal(TDialog& dialog) override;
    int MessageBox(TWindow* owner, const std::string& text, const std::string& caption, unsigned flags) override;
    bool Input(TWindow* owner, TInputRequest& request) override;
    bool File(TWindow* owner, TFileRequest& request) override;
};

/// The standard input dialog through the provider. bufferSize counts a terminator, as a
/// character buffer does: at most bufferSize − 1 characters can be typed. True on OK.
ZUI_API bool InputDialog(TWindow* owner, const std::string& caption, const std::string& prompt, std::string& text,
                         int bufferSize);
/// The file dialog through the provider, offering `filters` (see TFileRequest); edits fileName
/// in place. True on OK.
ZUI_API bool FileDialog(TWindow* owner, bool save, std::string& fileName, const std::vector<std::string>& filters = {});
/// A message box through the provider.
ZUI_API int ShowMessageBox(TWindow* owner, const std::string& text, const std::string& caption, unsigned flags);
