// The main window and its dialogs as a keyboard user meets them: the About box answers
// Escape and Return, every menu title has a letter of its own (Alt+E opens Devices), F2
// after maximising a window brings the tape panel at its own size, the caption names the song
// and marks changes, another song starts the tape at its beginning, the file dialog offers
// MIDI files first.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <fstream>
#include <set>

#include "app_test_support.h"
#include "frame/tape.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/scrollbar.h"
#include "ui/static.h"

namespace {
// The pop-up of the menu bar whose title is `title`, or null.
QMenu* PopupTitled(TSeqWindow& w, const QString& title)
{
    for (QMenu* m : w.Frame()->findChildren<QMenu*>())
        if (m->title() == title) return m;
    return nullptr;
}

// Writes the short test song to a file of the test run; returns its path.
std::string SongFile(const std::string& name)
{
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << ShortSong();
    return path;
}

bool Activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 10000);
}
}  // namespace

class KeysTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeqWindow> w_;

private slots:
    void initTestCase() { TestApplication(); }
    void init() { w_ = MakeMainWindow(); }
    void cleanup()
    {
        if (w_->Song()) w_->Song()->ClearFileModify();
        w_.reset();
        QTest::qWait(1);
    }

    void aboutBoxAnswersEscapeAndReturn_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << IDCANCEL;
        QTest::newRow("Return") << int(Qt::Key_Return) << IDOK;
    }
    void aboutBoxAnswersEscapeAndReturn()
    {
        QFETCH(int, key);
        QFETCH(int, result);
        TTestDialogs dialogs;
        bool closed = false;
        int got = -1;
        dialogs.ExpectDialog("ABOUT_DIALOG", [&](TDialog& d) {
            if (!Activate(d.Frame())) return -1;
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : d.Widget();
            QTest::keyClick(target, Qt::Key(key));
            closed = !d.Frame()->isVisible();
            got = d.Result();
            return got;
        });
        w_->DispatchCommand(CM_HELPABOUT);
        QVERIFY(closed);
        QCOMPARE(got, result);
    }

    // Each title of the menu bar has a letter of its own; Alt+D is Display, Alt+E Devices.
    void everyMenuHasItsOwnLetter()
    {
        TMenu bar = w_->GetMenu();
        std::set<QChar> letters;
        for (int i = 0; i < bar.GetItemCount(); ++i) {
            const QString title = QString::fromStdString(bar.GetSubMenu(i).GetTitle());
            const int amp = title.indexOf('&');
            QVERIFY2(amp >= 0 && amp + 1 < title.size(), qPrintable(title));
            QVERIFY2(letters.insert(title.at(amp + 1).toLower()).second, qPrintable(title));
        }
        QCOMPARE(bar.GetSubMenu(MENU_DEVICES).GetTitle(), std::string("D&evices"));
        QVERIFY(Activate(w_->Frame()));
        for (const auto& [key, title] : {std::pair{Qt::Key_E, QString("D&evices")}, std::pair{Qt::Key_D, QString("&Display")}}) {
            QMenu* menu = PopupTitled(*w_, title);
            QVERIFY(menu);
            QTest::keyClick(w_->Frame(), key, Qt::AltModifier);
            QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 5000);
            QTest::keyClick(menu, Qt::Key_Escape);
            QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : w_->Frame(), Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), 5000);
        }
    }

    // F2 with a maximised window: the tape panel comes to the front at its own size, with its
    // title bar; the main window's caption does not take the panel's name.
    void f2AfterMaximisingShowsTheTapeAtItsSize()
    {
        MakeSong(*w_, 96, 4, 4);
        w_->EnableAllMenu();
        w_->DispatchCommand(CM_DISPLAYTRACKS);
        Settle();
        TWindow* tracks = w_->TrackWindow.Get();
        QVERIFY(tracks);
        QWidget* tape = w_->TapeDialog->Frame();
        const QSize size = tape->size();
        tracks->BringToTop();
        tracks->Frame()->showMaximized();
        QTRY_VERIFY(tracks->Frame()->isMaximized());
        QVERIFY(Activate(w_->Frame()));
        QTest::keyClick(w_->Frame(), Qt::Key_F2);
        QTRY_COMPARE(w_->MdiArea()->activeSubWindow(), static_cast<QMdiSubWindow*>(tape));
        Settle();
        QVERIFY(!tape->isMaximized());
        QCOMPARE(tape->size(), size);
        QVERIFY2(!w_->Frame()->windowTitle().contains("TAPE"), qPrintable(w_->Frame()->windowTitle()));
    }

    // The caption names the song's file and marks changes not saved.
    void captionNamesTheSongAndMarksChanges()
    {
        QCOMPARE(w_->Frame()->windowTitle(), QString("Zelmora"));
        w_->OpenFile(SongFile("blupi.mid"));
        Settle();
        QVERIFY(w_->Song());
        QTRY_COMPARE(w_->Frame()->windowTitle(), QString("blupi.mid - Zelmora"));
        {
            TTestDialogs d;
            w_->DispatchCommand(CM_APPENDTRACK);
        }
        QVERIFY(w_->Song()->IsFileModified());
        QTRY_COMPARE(w_->Frame()->windowTitle(), QString("blupi.mid* - Zelmora"));
        w_->DispatchCommand(CM_FILESAVE);
        QTRY_COMPARE(w_->Frame()->windowTitle(), QString("blupi.mid - Zelmora"));
        w_->DispatchCommand(CM_FILECLOSE);
        QTRY_COMPARE(w_->Frame()->windowTitle(), QString("Zelmora"));
    }

    // A song opened from the recent files starts at its beginning on the tape.
    void anotherSongStartsTheTapeAtItsBeginning()
    {
        const std::string first = SongFile("first.mid"), second = SongFile("second.mid");
        w_->OpenFile(second);
        Settle();
        w_->OpenFile(first);
        Settle();
        QVERIFY(w_->Song());
        TTapeDialog* tape = w_->TapeDialog;
        tape->TapeEnd();
        Settle();
        QVERIFY(tape->Clock->GetText() != "1:1:0");
        QVERIFY(tape->PlaceBar->GetPosition() != 0);
        const std::vector<std::string>& recent = w_->RecentFiles.Paths();
        const auto it = std::find(recent.begin(), recent.end(), second);
        QVERIFY(it != recent.end());
        w_->DispatchCommand(CM_FILERECENT + static_cast<int>(it - recent.begin()));
        Settle();
        QCOMPARE(std::string(w_->Song()->acFileName), second);
        QTRY_COMPARE(tape->Clock->GetText(), std::string("1:1:0"));
        QCOMPARE(tape->PlaceBar->GetPosition(), 0);
    }

    void fileDialogOffersMidiFilesFirst()
    {
        TTestDialogs d;
        d.ExpectFile(false, "", false);
        w_->DispatchCommand(CM_FILEOPEN);
        QCOMPARE(d.LastFileRequest().filters,
                 (std::vector<std::string>{"MIDI files (*.mid *.midi *.kar)", "All Files (*)"}));
        MakeSong(*w_, 96, 4, 2);
        d.ExpectFile(true, "", false);
        w_->DispatchCommand(CM_FILESAVEAS);
        QCOMPARE(d.LastFileRequest().filters.size(), size_t(2));
        QVERIFY(d.LastFileRequest().save);
    }
};

QTEST_MAIN(KeysTest)
#include "app_keys_tests.moc"
