#pragma once
// A dialog provider for tests: answers message boxes, input, file and template dialogs from a
// script of expected steps, in order. A dialog that does not match the next step is reported
// to the failure handler (which fails the test) and answered with Cancel.
// User-interface thread.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/provider.h"

class ZUI_API TScriptedDialogProvider : public TDialogProvider {
public:
    using FailureHandler = std::function<void(const std::string& what)>;
    using DialogAction = std::function<int(TDialog& dialog)>;

    /// Installs itself as the provider; the previous one comes back when it ends.
    explicit TScriptedDialogProvider(FailureHandler onFailure);
    ~TScriptedDialogProvider() override;

    /// A message box whose text is `text` (and whose caption is `caption` unless empty).
    TScriptedDialogProvider& ExpectMessageBox(const std::string& text, int answer, const std::string& caption = {});
    /// An input dialog with `caption` (and `prompt` unless empty), answered with `answer`.
    TScriptedDialogProvider& ExpectInput(const std::string& caption, const std::string& answer, bool ok = true,
                                         const std::string& prompt = {});
    /// A file dialog of the given form, answered with `path`.
    TScriptedDialogProvider& ExpectFile(bool save, const std::string& path, bool ok = true);
    /// A template dialog: it is built and shown, then `action` acts on it and returns the result.
    TScriptedDialogProvider& ExpectDialog(const std::string& templateName, DialogAction action);

    /// Steps not yet reached.
    size_t Pending() const { return steps_.size(); }
    /// One line per dialog shown: "message <caption>: <text> [flags]", "input <caption>: <prompt> [<initial>]",
    /// "file open|save <name>", "dialog <template>".
    const std::vector<std::string>& Log() const { return log_; }
    /// The last file dialog asked for, as it was asked (its filters, its name).
    const TFileRequest& LastFileRequest() const { return lastFile_; }

    int RunModal(TDialog& dialog) override;
    int MessageBox(TWindow* owner, const std::string& text, const std::string& caption, unsigned flags) override;
    bool Input(TWindow* owner, TInputRequest& request) override;
    bool File(TWindow* owner, TFileRequest& request) override;

private:
    enum class Kind { Message, Input, File, Dialog };
    struct Step {
        Kind kind;
        std::string a, b, c;  // kind-specific texts
        int answer = 0;
        bool ok = true;
        DialogAction action;
    };
    bool Take(Kind kind, const std::string& what, Step& step);

    FailureHandler onFailure_;
    std::deque<Step> steps_;
    std::vector<std::string> log_;
    TFileRequest lastFile_;
    TDialogProvider* previous_;
};
