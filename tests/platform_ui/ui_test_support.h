#pragma once
// Shared by the widget tests: the application object on the test resources, a scripted dialog
// provider that fails the running test on a dialog it did not expect, and small helpers.
#include <QtTest>

#include "ui/application.h"
#include "ui/frame_window.h"
#include "ui/scripted_provider.h"

/// A scripted provider whose failures fail the current Qt test.
class TTestDialogs : public TScriptedDialogProvider {
public:
    TTestDialogs()
        : TScriptedDialogProvider([](const std::string& what) { QTest::qFail(what.c_str(), __FILE__, __LINE__); })
    {
    }
    ~TTestDialogs() override
    {
        if (Pending() != 0) QTest::qFail("scripted dialogs left unanswered", __FILE__, __LINE__);
    }
};

/// The application object for a test program, on the test resources.
inline TApplication& TestApplication()
{
    static int argc = 1;
    static char name[] = "ui-test";
    static char* argv[] = {name, nullptr};
    static TApplication* app = new TApplication("test", argc, argv, ZUI_TEST_RESOURCES);
    return *app;
}

/// Deletes the application object at the end of the test program (after the last test).
inline void EndTestApplication() { delete &TestApplication(); }

/// Runs the event loop until `done` or 2 s.
template <class F> bool WaitFor(F done)
{
    return QTest::qWaitFor(done, 2000);
}
