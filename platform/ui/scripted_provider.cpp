/*
 * Stands in as the dialog provider while it lives: the constructor installs it with
 * SetDialogProvider and keeps the provider it replaced, and the destructor puts that one back. A
 * test queues expected steps with the Expect methods, which return the provider for chaining. Each
 * message box, input, file or modal dialog request then takes the front step, in order. Every
 * request is logged first. A request of the wrong kind, one that finds no step left, or one whose
 * texts differ from its step calls the failure handler and answers as cancelled; otherwise the
 * step's scripted answer is returned.
 */
#include "ui/scripted_provider.h"

#include "ui/dialog.h"
#include "ui/messages.h"

TScriptedDialogProvider::TScriptedDialogProvider(FailureHandler onFailure)
    : onFailure_(std::move(onFailure)), previous_(SetDialogProvider(this))
{
}

TScriptedDialogProvider::~TScriptedDialogProvider() { SetDialogProvider(previous_); }

TScriptedDialogProvider& TScriptedDialogProvider::ExpectMessageBox(const std::string& text, int answer, const std::string& caption)
{
    // For a message box, a is the text and b the caption; an empty caption matches any caption.
    steps_.push_back({Kind::Message, text, caption, {}, answer, true, {}});
    return *this;
}

TScriptedDialogProvider& TScriptedDialogProvider::ExpectInput(const std::string& caption, const std::string& answer, bool ok,
                                                              const std::string& prompt)
{
    // For input, a is the caption, b the answer text and c the prompt; an empty prompt matches any
    // prompt.
    steps_.push_back({Kind::Input, caption, answer, prompt, 0, ok, {}});
    return *this;
}

TScriptedDialogProvider& TScriptedDialogProvider::ExpectFile(bool save, const std::string& path, bool ok)
{
    // For a file step, a is the path handed back, and answer 1 marks a save dialog, 0 an open one.
    steps_.push_back({Kind::File, path, {}, {}, save ? 1 : 0, ok, {}});
    return *this;
}

TScriptedDialogProvider& TScriptedDialogProvider::ExpectDialog(const std::string& templateName, DialogAction action)
{
    // a names the expected template; the action, if set, runs while the dialog is shown and gives
    // the result.
    steps_.push_back({Kind::Dialog, templateName, {}, {}, 0, true, std::move(action)});
    return *this;
}

bool TScriptedDialogProvider::Take(Kind kind, const std::string& what, Step& step)
{
    // Steps are taken strictly in order: a request that does not match the front step's kind fails
    // and leaves that step in the queue.
    if (steps_.empty() || steps_.front().kind != kind) {
        onFailure_("unexpected " + what + (steps_.empty() ? std::string(" (no step left)") : std::string(" (another step was next)")));
        return false;
    }
    step = std::move(steps_.front());
    steps_.pop_front();
    return true;
}

int TScriptedDialogProvider::RunModal(TDialog& dialog)
{
    const std::string what = "dialog " + dialog.TemplateName();
    log_.push_back(what);
    Step step;
    if (!Take(Kind::Dialog, what, step)) return IDCANCEL;
    if (step.a != dialog.TemplateName()) {
        onFailure_("expected dialog " + step.a + ", got " + what);
        return IDCANCEL;
    }
    // The dialog is really created and shown so the action can work on its controls; EndModal runs
    // on every path after BeginModal was tried.
    if (!dialog.BeginModal()) {
        onFailure_("dialog " + dialog.TemplateName() + " could not be created");
        dialog.EndModal();
        return IDCANCEL;
    }
    dialog.Show(true);
    // Without an action the dialog answers IDOK.
    const int result = step.action ? step.action(dialog) : IDOK;
    dialog.EndModal();
    return result;
}

int TScriptedDialogProvider::MessageBox(TWindow*, const std::string& text, const std::string& caption, unsigned flags)
{
    const std::string what = "message " + caption + ": " + text + " [" + std::to_string(flags) + "]";
    log_.push_back(what);
    Step step;
    if (!Take(Kind::Message, what, step)) return IDCANCEL;
    if (step.a != text || (!step.b.empty() && step.b != caption)) {
        onFailure_("expected message " + step.b + ": " + step.a + ", got " + what);
        return IDCANCEL;
    }
    return step.answer;
}

bool TScriptedDialogProvider::Input(TWindow*, TInputRequest& request)
{
    const std::string what = "input " + request.caption + ": " + request.prompt + " [" + request.text + "]";
    log_.push_back(what);
    Step step;
    if (!Take(Kind::Input, what, step)) return false;
    if (step.a != request.caption || (!step.c.empty() && step.c != request.prompt)) {
        onFailure_("expected input " + step.a + ", got " + what);
        return false;
    }
    // A step with ok false answers as cancelled and leaves request.text unchanged.
    if (!step.ok) return false;
    request.text = step.b;
    return true;
}

bool TScriptedDialogProvider::File(TWindow*, TFileRequest& request)
{
    const std::string what = std::string("file ") + (request.save ? "save " : "open ") + request.fileName;
    log_.push_back(what);
    // The request is recorded before matching, so lastFile_ holds it even when the step fails.
    lastFile_ = request;
    Step step;
    if (!Take(Kind::File, what, step)) return false;
    // answer 1 means save, as ExpectFile sets it.
    if ((step.answer == 1) != request.save) {
        onFailure_("expected a file dialog of the other form, got " + what);
        return false;
    }
    if (!step.ok) return false;
    request.fileName = step.a;
    return true;
}
