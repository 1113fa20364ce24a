// The main window as a desktop program, driven as a person does: the list of recently opened
// and saved files below Exit in the File menu (chosen with real clicks and keys), and Space
// starting and stopping the real engine, playing a real song to "Capture", from every window,
// but typing a blank in a text field.
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app_test_support.h"
#include "editors/notes/note_open.h"
#include "editors/notes/note_window.h"
#include "editors/song/song_dialog.h"
#include "editors/tracks/track_layout.h"
#include "editors/tracks/track_window.h"
#include "frame/recent_files.h"
#include "frame/tape.h"
#include "mm/devices.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "tracks_test_support.h"

namespace fs = std::filesystem;

namespace {
const char* const kRealSong = "/usr/share/planetblupi/music/music000.mid";
constexpr int kWait = 30000;  // generous: two cores, sanitizer builds
constexpr int kExitPos = 6;   // "&Exit" in the File menu

std::string Capture() { return TempPath("capture.txt"); }

int CaptureLineCount()
{
    std::ifstream in(Capture());
    int n = 0;
    for (std::string l; std::getline(in, l);) ++n;
    return n;
}

// A short song file of its own under `name`.
std::string ShortFile(const std::string& name)
{
    const std::string p = TempPath(name);
    std::ofstream(p, std::ios::binary) << ShortSong();
    return p;
}

QMenu* FileMenu(TSeqWindow& w) { return qobject_cast<QMenu*>(w.GetMenu().GetSubMenu(MENU_FILE).Qt()); }

// The texts of the File menu's items after Exit (a separator shows as "-").
QStringList AfterExit(TSeqWindow& w)
{
    TMenu file = w.GetMenu().GetSubMenu(MENU_FILE);
    QStringList out;
    for (int pos = kExitPos + 1; pos < file.GetItemCount(); ++pos)
        out << (file.Qt()->actions().at(pos)->isSeparator() ? QString("-") : QString::fromStdString(file.GetItemText(pos)));
    return out;
}

// Opens the File menu with a click on its title, then clicks the item at `pos`.
void ClickFileItem(TSeqWindow& w, int pos)
{
    auto* bar = qobject_cast<QMenuBar*>(w.GetMenu().Qt());
    QAction* title = bar->actions().at(MENU_FILE);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    QMenu* menu = title->menu();
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), kWait);
    QAction* item = menu->actions().at(pos);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    Settle();
}

// Opens the File menu with Alt+F and presses `key` (an item's underlined letter or digit).
void KeyFileItem(TSeqWindow& w, Qt::Key key)
{
    QTest::keyClick(w.Frame(), Qt::Key_F, Qt::AltModifier);
    QMenu* menu = FileMenu(w);
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), kWait);
    QTest::keyClick(menu, key);
    Settle();
}

std::string SongFile(TSeqWindow& w) { return w.Song() ? w.Song()->acFileName : "<no song>"; }
}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeqWindow> w_;
    int run_ = 0;

private slots:
    void init()
    {
        // Each test starts with no settings of its own.
        setenv("XDG_CONFIG_HOME", TempPath("config" + std::to_string(++run_)).c_str(), 1);
        w_ = MakeMainWindow();
        Activate(*w_);
    }
    void cleanup()
    {
        if (TSong* s = w_->Song()) {
            if (s->IsPlaying()) {
                SongEngine().Stop(*s);
                QTRY_VERIFY_WITH_TIMEOUT(!s->IsPlaying(), kWait);
            }
            s->ClearFileModify();
        }
        w_.reset();
        Settle();
    }

    void openedAndSavedFilesAreListedBelowExit()
    {
        const std::string a = ShortFile("a.mid"), b = TempPath("b.mid");
        QCOMPARE(w_->GetMenu().GetSubMenu(MENU_FILE).GetItemCount(), kExitPos + 1);  // nothing yet
        {
            TTestDialogs d;
            d.ExpectFile(false, a);
            ClickFileItem(*w_, 1);  // Open
        }
        QCOMPARE(SongFile(*w_), a);
        QCOMPARE(AfterExit(*w_), QStringList({"-", QString::fromStdString("&1 " + a)}));
        QCOMPARE(w_->GetMenu().GetSubMenu(MENU_FILE).GetItemId(kExitPos + 2), CM_FILERECENT);
        {
            TTestDialogs d;
            d.ExpectFile(true, b);
            ClickFileItem(*w_, 3);  // Save as
        }
        QVERIFY(fs::exists(b));
        QCOMPARE(AfterExit(*w_), QStringList({"-", QString::fromStdString("&1 " + b), QString::fromStdString("&2 " + a)}));
        // The settings file of the user, one path a line after its comment.
        std::ifstream in(RecentFilesPath());
        std::string comment, first, second;
        std::getline(in, comment), std::getline(in, first), std::getline(in, second);
        QCOMPARE(first, b);
        QCOMPARE(second, a);

        // Without a song the File items are greyed by position as before; the list stays usable.
        ClickFileItem(*w_, 4);  // Close
        QVERIFY(!w_->Song());
        TMenu file = w_->GetMenu().GetSubMenu(MENU_FILE);
        for (int pos : {2, 3, 4}) QVERIFY(!file.IsPositionEnabled(pos));
        for (int pos : {0, 1, kExitPos, kExitPos + 2, kExitPos + 3}) QVERIFY(file.IsPositionEnabled(pos));
        QVERIFY(!w_->GetMenu().GetSubMenu(1).IsPositionEnabled(0));  // Display Song

        // Alt+F, 2: the second entry opens, and moves up.
        KeyFileItem(*w_, Qt::Key_2);
        QCOMPARE(SongFile(*w_), a);
        QCOMPARE(AfterExit(*w_), QStringList({"-", QString::fromStdString("&1 " + a), QString::fromStdString("&2 " + b)}));
        for (int pos = 0; pos < file.GetItemCount(); ++pos)
            if (file.GetItemId(pos) != -1) QVERIFY(file.IsPositionEnabled(pos));

        // A changed song: the usual question first. Cancel keeps it, No gives it up.
        w_->Song()->SetFileModify();
        {
            TTestDialogs d;
            d.ExpectMessageBox("Save before closing ?", IDCANCEL, "Song Has Been Changed ");
            ClickFileItem(*w_, kExitPos + 3);
        }
        QCOMPARE(SongFile(*w_), a);
        QVERIFY(w_->Song()->IsFileModified());
        {
            TTestDialogs d;
            d.ExpectMessageBox("Save before closing ?", IDNO, "Song Has Been Changed ");
            ClickFileItem(*w_, kExitPos + 3);
        }
        QCOMPARE(SongFile(*w_), b);
        QVERIFY(!w_->Song()->IsFileModified());

        // The next start of the program shows the same list.
        w_.reset();
        Settle();
        w_ = MakeMainWindow();
        QCOMPARE(AfterExit(*w_), QStringList({"-", QString::fromStdString("&1 " + b), QString::fromStdString("&2 " + a)}));
    }

    void aFileThatIsGoneIsRefusedAndTakenOff()
    {
        const std::string gone = ShortFile("gone.mid"), kept = ShortFile("kept.mid");
        w_->OpenFile(gone);
        w_->OpenFile(kept);
        Settle();
        QCOMPARE(AfterExit(*w_).size(), 3);
        fs::remove(gone);
        {
            TTestDialogs d;
            d.ExpectMessageBox("The file " + gone + " no longer exists. It has been taken off the list of recent files.",
                               IDOK, "Open Recent File");
            ClickFileItem(*w_, kExitPos + 3);  // &2 gone.mid
        }
        QCOMPARE(SongFile(*w_), kept);  // the open song stays, nothing asked
        QCOMPARE(AfterExit(*w_), QStringList({"-", QString::fromStdString("&1 " + kept)}));
        TRecentFiles stored(RecentFilesPath());
        stored.Load();
        QCOMPARE(stored.Paths(), std::vector<std::string>{kept});
        // The last entry gone as well: the separator goes with the list.
        ClickFileItem(*w_, 4);  // Close
        fs::remove(kept);
        {
            TTestDialogs d;
            d.ExpectMessageBox("The file " + kept + " no longer exists. It has been taken off the list of recent files.",
                               IDOK, "Open Recent File");
            KeyFileItem(*w_, Qt::Key_1);
        }
        QVERIFY(!w_->Song());
        QCOMPARE(AfterExit(*w_), QStringList());
    }

    void theListKeepsTheNewestEight()
    {
        std::vector<std::string> files;
        for (int i = 0; i < RECENT_FILES_MAX + 2; ++i) {
            files.push_back(ShortFile("n" + std::to_string(i) + ".mid"));
            w_->OpenFile(files.back());
            Settle();
        }
        const QStringList items = AfterExit(*w_);
        QCOMPARE(items.size(), RECENT_FILES_MAX + 1);
        for (int i = 0; i < RECENT_FILES_MAX; ++i)
            QCOMPARE(items[i + 1], QString::fromStdString("&" + std::to_string(i + 1) + " " + files[files.size() - 1 - i]));
    }

    // Space in each window: the song starts from the tape panel's position, plays to the
    // capture device, and stops at the next Space long before its end.
    void spaceStartsAndStopsPlaybackFromEveryWindow()
    {
        w_->OpenFile(kRealSong);
        Settle();
        TSong* s = w_->Song();
        QVERIFY(s);
        QCOMPARE(int(w_->wDeviceOut), 1);  // Capture
        struct Case {
            const char* name;
            std::function<QWidget*()> open;  // opens the window, returns a widget to focus
        } cases[] = {
            {"main window", [&] { return w_->Widget(); }},
            {"tape panel", [&] { return w_->TapeDialog->Widget(); }},
            {"track window", [&] { return OpenTracks(*w_)->Widget(); }},
            {"bar window", [&] { w_->DispatchCommand(CM_DISPLAYBARS); Settle(); return w_->BarWindow.Get()->Widget(); }},
            {"note window", [&] { return OpenNoteWindow(*w_, 0)->Widget(); }},
            {"mixer", [&] { w_->DispatchCommand(CM_CONTROLMIXER); Settle(); return w_->MixerWindow.Get()->Widget(); }},
            {"song dialog", [&] {
                 w_->DispatchCommand(CM_DISPLAYSONG);
                 Settle();
                 return static_cast<TSongDialog*>(w_->SongDialog.Get())->MetroCheck->Widget();
             }},
        };
        for (const Case& c : cases) {
            QWidget* target = c.open();
            QVERIFY2(target, c.name);
            target->window()->activateWindow();
            QTRY_VERIFY2_WITH_TIMEOUT(QApplication::activeWindow() == target->window(), c.name, kWait);
            if (auto* sub = qobject_cast<QMdiSubWindow*>(target->parentWidget() ? target->parentWidget() : nullptr))
                sub->mdiArea()->setActiveSubWindow(sub);
            target->setFocus(Qt::OtherFocusReason);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(focus && (focus == target || target->isAncestorOf(focus) || focus->isAncestorOf(target)), c.name);
            QVERIFY2(!qobject_cast<QLineEdit*>(focus), c.name);
            const int before = CaptureLineCount();
            const int metronome = s->GetMetronom();
            QTest::keyClick(focus, Qt::Key_Space);
            Settle();
            QTRY_VERIFY2_WITH_TIMEOUT(s->IsPlaying(), c.name, kWait);
            QTRY_VERIFY2_WITH_TIMEOUT(CaptureLineCount() > before + 4, c.name, kWait);  // notes went out
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            Settle();
            QTRY_VERIFY2_WITH_TIMEOUT(!s->IsPlaying(), c.name, kWait);
            QVERIFY2(s->GetTime() < s->GetLength(), c.name);  // stopped by the key, not by the end
            QCOMPARE(s->GetMetronom(), metronome);  // the focused check box did not take the key
            s->SetTime(0);
        }
    }

    // In a text field Space types a blank and leaves the song alone.
    void spaceInATextFieldTypes()
    {
        w_->OpenFile(kRealSong);
        Settle();
        TSong* s = w_->Song();
        QVERIFY(s);
        TTrackWindow* tw = OpenTracks(*w_);
        QVERIFY(tw);
        Click(tw->CellAt(tracks::COL_NAME, 0));  // the name of track 1
        TEditTrack* e = tw->OpenEdit();
        QVERIFY(e);
        auto* edit = qobject_cast<QLineEdit*>(e->Widget());
        QVERIFY(edit);
        QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), kWait);
        const QString text = edit->text();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Space);
        Settle();
        QCOMPARE(edit->text(), text + " ");
        QVERIFY(!s->IsPlaying());
        QTest::keyClick(edit, Qt::Key_Escape);
        Settle();

        w_->DispatchCommand(CM_DISPLAYSONG);
        Settle();
        auto* dialog = static_cast<TSongDialog*>(w_->SongDialog.Get());
        QVERIFY(dialog);
        QWidget* title = dialog->EditTitle->Widget();
        title->window()->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == title->window(), kWait);
        QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(title->hasFocus(), kWait);
        const QString before = qobject_cast<QLineEdit*>(title)->text();
        QTest::keyClick(title, Qt::Key_End);
        QTest::keyClick(title, Qt::Key_Space);
        Settle();
        QCOMPARE(qobject_cast<QLineEdit*>(title)->text(), before + " ");
        QVERIFY(!s->IsPlaying());
    }
};

int main(int argc, char** argv)
{
    setenv("ZELMORA_SOUNDFONT", "/nonexistent.sf2", 1);
    setenv("ZELMORA_MIDI_CAPTURE", Capture().c_str(), 1);
    TestApplication();
    DesktopTest t;
    const int status = QTest::qExec(&t, argc, argv);
    EndTestApplication();
    mm::ReleaseSystemDevices();
    return status;
}

#include "desktop_window_tests.moc"
