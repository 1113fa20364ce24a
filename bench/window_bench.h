#pragma once
// What the window benchmarks share: the program started on the offscreen platform with its main
// window (the About box answered), and the yardstick every repaint is measured against.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/seq.h"
#include "frame/seq_app.h"
#include "ui/dialog.h"
#include "ui/scripted_provider.h"

/// Starts the program named `name` offscreen, without a SoundFont, and creates its main window.
/// The benchmark's main deletes both at its end.
inline void StartWindowBench(const char* name, TSeqApplication*& app, TSeqWindow*& mainWindow)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ZELMORA_SOUNDFONT", "/nonexistent.sf2", 0);
    static int qargc = 1;
    static std::string programName = name;
    static char* qargv[] = {programName.data(), nullptr};
    app = new TSeqApplication(qargc, qargv, ZELMORA_BENCH_RESOURCES);
    TScriptedDialogProvider dialogs([](const std::string& what) { std::fprintf(stderr, "dialog: %s\n", what.c_str()); });
    dialogs.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; });
    mainWindow = new TSeqWindow("Zelmora");
    mainWindow->Create();
    for (int i = 0; i < 5; ++i) {
        app->DispatchPending();
        QApplication::processEvents();
    }
}

/// Yardstick: fill a picture of w x h and show it (the least any repaint of that size costs).
inline void FillAndShowImage(benchmark::State& state, int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    QImage screen(w, h, QImage::Format_RGB32);
    unsigned shade = 0;
    for (auto _ : state) {
        picture.fill(QColor(255, 255, static_cast<int>(shade++ & 0xFF)));
        QPainter p(&screen);
        p.drawImage(0, 0, picture);
    }
}
