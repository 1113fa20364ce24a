// Opens a MIDI file in the program as a person does, for measuring time and memory: the main
// window, the file-reading window shown, the file read through File Open's path, then End
// pressed on the listing; it ends once the list shows its last line. Prints the number of
// lines and the milliseconds from the start of the open to the last line in view.
// Exit status 0 only when the file was read and the list shows every line of the listing
// (and, when LINES is given, that many: `zelmora --listing FILE | wc -l` counts them);
// 1 otherwise, 2 for a wrong call. Run with QT_QPA_PLATFORM=offscreen (or under Xvfb).
// Usage: zelmora_open_bench FILE [LINES]
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QAbstractItemView>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "frame/paths.h"
#include "frame/seq.h"
#include "frame/seq_app.h"
#include "frame/seq_import.h"
#include "frame/viewmidi.h"
#include "midifile/format0_split.h"
#include "newres.h"
#include "ui/dialog.h"
#include "ui/scripted_provider.h"

namespace {

// How long the list may take to show its last line after the read before the run fails.
constexpr int kPatienceMs = 120000;

bool LastRowInView(QAbstractItemView* view)
{
    const int rows = view->model()->rowCount();
    if (rows == 0) return false;
    return view->viewport()->rect().contains(view->visualRect(view->model()->index(rows - 1, 0)));
}

void PressEnd(QAbstractItemView* view)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QApplication::sendEvent(view, &release);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: zelmora_open_bench FILE [LINES]\n");
        return 2;
    }
    const std::string path = argv[1];
    const long expected = argc > 2 ? std::strtol(argv[2], nullptr, 10) : -1;
    int qargc = 1;
    TSeqApplication app(qargc, argv, ResourceDirectory());
    TScriptedDialogProvider dialogs([](const std::string& what) { std::fprintf(stderr, "open_bench: %s\n", what.c_str()); });
    dialogs.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; });
    {
        // A format 0 file is opened with one track per channel, as a musician would answer.
        std::ifstream file(path, std::ios::binary);
        std::string head(64, '\0');
        file.read(head.data(), std::streamsize(head.size()));
        head.resize(static_cast<std::size_t>(file.gcount()));
        if (MidiFileFormat(head) == 0) dialogs.ExpectMessageBox(kFormat0Question, IDYES, kFormat0Caption);
    }

    QElapsedTimer clock;
    QAbstractItemView* view = nullptr;
    TViewMidiWindow* listing = nullptr;
    auto finish = [&](bool ok, const char* why) {
        const int rows = view ? view->model()->rowCount() : 0;
        std::printf("lines %d\nopen_ms %lld\n", rows, static_cast<long long>(clock.elapsed()));
        if (!ok) std::fprintf(stderr, "open_bench: %s\n", why);
        std::fflush(stdout);
        QCoreApplication::exit(ok ? 0 : 1);
    };
    QTimer poll;
    QTimer::singleShot(0, [&] {
        auto* w = static_cast<TSeqWindow*>(app.MainWindow());
        w->DispatchCommand(CM_VIEWMIDIFILE);
        listing = w->ViewMidiWindow;
        listing->MoveWindow(420, 120, 520, 360);
        view = qobject_cast<QAbstractItemView*>(listing->ListBox->Widget());
        if (!view) return finish(false, "the listing window has no list view");
        clock.start();
        w->OpenFile(path);
        if (!w->Song()) return finish(false, "the file was not read");
        const int rows = view->model()->rowCount();
        if (rows == 0 || rows != listing->ListBox->GetCount())
            return finish(false, "the list does not show the reader's lines");
        if (expected >= 0 && rows != expected) return finish(false, "the list does not show the expected number of lines");
        view->setFocus();
        PressEnd(view);
        // Done when the last line is current and in view, its text the listing's last line.
        // End is pressed again while it is not (as a person would, should a list not have
        // gone there at the first press).
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const int last = view->model()->rowCount() - 1;
            if (view->currentIndex().row() != last) PressEnd(view);
            if (view->currentIndex().row() == last && LastRowInView(view)) {
                poll.stop();
                const bool same = view->model()->data(view->currentIndex()).toString().toStdString() ==
                                  listing->ListBox->GetString(last);
                return finish(same, "the last row does not show the last line");
            }
            if (clock.elapsed() > kPatienceMs) {
                poll.stop();
                finish(false, "the list did not reach its last line in time");
            }
        });
        poll.start(0);
    });
    return app.Run();
}
