// Message box and beep hooks: headless defaults and installed hooks.
#include <gtest/gtest.h>

#include <string>

#include "core/hooks.h"

namespace {

// With no hook, MessageBox returns the ID of the button chosen by MB_DEFBUTTONn and prints
// nothing; when the box has fewer buttons than n, as with MB_YESNO | MB_DEFBUTTON3, the first
// button's ID comes back.
TEST(MessageBoxHook, DefaultAnswersTheDefaultButtonSilently)
{
    struct Case {
        unsigned flags;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONWARNING, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL | MB_ICONERROR, IDRETRY},
        {MB_YESNO | MB_DEFBUTTON3, IDYES}, // no third button: the first
    };
    SetMessageBoxHook(nullptr, nullptr);
    // These are gtest internal helpers; each GetCaptured call ends its capture, so both are read
    // before the test returns.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (const Case& c : cases) EXPECT_EQ(MessageBox("text", "caption", c.flags), c.answer) << c.flags;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

struct Shown {
    HWND owner = 0;
    std::string text, caption;
    unsigned flags = 0;
    // Records every argument the hook receives and always answers IDNO, so the test can tell the
    // hook's answer from the default one.
    static int Hook(void* self, HWND owner, const char* text, const char* caption, unsigned flags)
    {
        auto* s = static_cast<Shown*>(self);
        *s = Shown{owner, text, caption, flags};
        return IDNO;
    }
};

TEST(MessageBoxHook, InstalledHookGetsEverythingAndAnswers)
{
    Shown shown;
    SetMessageBoxHook(&Shown::Hook, &shown);
    // The owner is passed as HWND(42) and must reach the hook unchanged.
    EXPECT_EQ(MessageBox(HWND(42), "Too much time", "Cant Play", MB_YESNO | MB_ICONWARNING), IDNO);
    EXPECT_EQ(shown.owner, 42u);
    EXPECT_EQ(shown.text, "Too much time");
    EXPECT_EQ(shown.caption, "Cant Play");
    EXPECT_EQ(shown.flags, MB_YESNO | MB_ICONWARNING);
    // Clearing the hook restores the silent default, so an MB_OK box answers IDOK.
    SetMessageBoxHook(nullptr, nullptr);
    EXPECT_EQ(MessageBox("a", "b", MB_OK), IDOK);
}

// A global counter, because SetBeepHook takes a captureless callable with no context pointer.
int g_beeps = 0;

TEST(BeepHook, CallsTheInstalledHookOnly)
{
    // Only the two beeps made while the hook is installed are counted; the first and last go to
    // the no-op default.
    MessageBeep(); // the default does nothing
    SetBeepHook([] { ++g_beeps; });
    MessageBeep();
    MessageBeep();
    SetBeepHook(nullptr);
    MessageBeep();
    EXPECT_EQ(g_beeps, 2);
}

} // namespace
