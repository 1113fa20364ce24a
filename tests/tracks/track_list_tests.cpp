// The track window's fields that outlive a click: text typed into a cell and kept when its
// window or the song closes, and the instrument list ("For Midi Mapper") by double click, by
// Return and Escape, with whole names, and its errors.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <fstream>

#include "app.h"
#include "editors/tracks/list_dialog.h"
#include "editors/tracks/track_window.h"
#include "frame/window_registry.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "tracks_test_support.h"
#include "ui/listbox.h"
#include "ui/scroller.h"

using namespace tracks;

class TrackListTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeqWindow> w_;
    std::unique_ptr<TFakeEngine> e_;
    TSong* s_ = nullptr;
    TTrackWindow* tw_ = nullptr;

private slots:
    void init()
    {
        w_ = MakeMainWindow();
        e_ = std::make_unique<TFakeEngine>();
        s_ = MakeTrackSong(*w_, 4);
        Activate(*w_);
        tw_ = OpenTracks(*w_);
        QVERIFY(tw_);
    }
    void cleanup()
    {
        if (w_->Song()) w_->Song()->ClearFileModify();
        w_.reset();
        e_.reset();
        QTest::qWait(1);
    }

    // Text typed into a cell, with no Enter and the focus still in it, belongs to the song
    // when its window or the song is closed: it is written before the window goes, before
    // every save question (which is then asked) and before a save.
    void typedTextIsKeptWhenClosing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("track window's close button") << 0;
        QTest::newRow("File Close") << CM_FILECLOSE;
        QTest::newRow("File New") << CM_FILENEW;
        QTest::newRow("File Open") << CM_FILEOPEN;
        QTest::newRow("File Exit") << CM_FILEEXIT;
        QTest::newRow("main window's close button") << 1;
        QTest::newRow("File Save As") << CM_FILESAVEAS;
    }
    void typedTextIsKeptWhenClosing()
    {
        QFETCH(int, how);
        QVERIFY(!s_->IsFileModified());
        Click(tw_->CellAt(COL_NAME, 1));
        TEditTrack* e = tw_->OpenEdit();
        QVERIFY(e);
        QTest::keyClick(e->Widget(), Qt::Key_A, Qt::ControlModifier);
        Type(e, "Typed name", false);
        QVERIFY(e->Widget()->hasFocus());
        const std::string path = TempPath("typed.mid");
        {
            TTestDialogs d;
            if (how == 0) {
                tw_->Frame()->close();
            } else if (how == CM_FILESAVEAS) {
                d.ExpectFile(true, path);
                w_->DispatchCommand(how);
            } else {
                // The question comes, and Cancel keeps the song.
                d.ExpectMessageBox("Save before closing ?", IDCANCEL, "Song Has Been Changed ");
                if (how == 1) w_->Frame()->close();
                else w_->DispatchCommand(how);
            }
            Settle();
        }
        QCOMPARE(w_->Song(), s_);
        QCOMPARE(std::string(s_->GetTrack(1)->GetName()), std::string("Typed name"));
        if (how == 0) {
            QVERIFY(!w_->TrackWindow.Get());
            QVERIFY(s_->IsFileModified());
        } else if (how == CM_FILESAVEAS) {
            // The file has it.
            QVERIFY(!s_->IsFileModified());
            w_->OpenFile(path);
            Settle();
            QVERIFY(w_->Song());
            QCOMPARE(std::string(w_->Song()->GetTrack(1)->GetName()), std::string("Typed name"));
        } else {
            QVERIFY(s_->IsFileModified());
        }
    }

    void listDialogByDoubleClickSetsProgramAndName()
    {
        s_->GetTrack(2)->SetChannel(4);  // tracks 2 and 3 share channel 4
        Click(tw_->CellAt(COL_PROGRAM, 2));
        TEditTrack* e = tw_->OpenEdit();
        QVERIFY(e);
        int selectedAtStart = -2;
        {
            TTestDialogs d;
            d.ExpectDialog("LIST_DIALOG", [&](TDialog& dlg) {
                auto* list = dynamic_cast<TListBoxControl*>(dlg.ChildWithId(IDC_LISTBOX));
                selectedAtStart = list ? list->GetSelIndex() : -3;
                return DoubleClickEntry(dlg, 40);
            });
            DoubleClick(e);
        }
        Settle();
        QCOMPARE(selectedAtStart, 14);  // channel 4's program
        QVERIFY(!tw_->OpenEdit());
        QCOMPARE(s_->GetChannelProgram(4), 40);
        for (int row : {2, 3}) {
            QCOMPARE(std::string(s_->GetTrack(row)->GetInstrument()), std::string("Violin"));
            QCOMPARE(CellText(tw_, COL_INSTRUMENT, row), std::string("Violin"));
            QCOMPARE(CellText(tw_, COL_PROGRAM, row), std::string("40"));
        }
        // In the instrument field, the list's OK button.
        Click(tw_->CellAt(COL_INSTRUMENT, 0));
        {
            TTestDialogs d;
            d.ExpectDialog("LIST_DIALOG", [](TDialog& dlg) {
                auto* list = dynamic_cast<TListBoxControl*>(dlg.ChildWithId(IDC_LISTBOX));
                list->SetSelIndex(0);
                Click(dlg.ChildWithId(IDC_LIST_OK));
                return dlg.Result();
            });
            DoubleClick(tw_->OpenEdit());
        }
        Settle();
        QCOMPARE(s_->GetChannelProgram(1), 0);
        QCOMPARE(CellText(tw_, COL_INSTRUMENT, 0), std::string("Acoustic Grand Piano"));
    }

    // The keyboard alone: the arrows choose, Return takes the name as OK does; Escape leaves
    // the song and the field as they were.
    void listDialogAnswersReturnAndEscape_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("program");
        QTest::addColumn<QString>("instrument");
        QTest::addColumn<bool>("fieldOpen");
        QTest::newRow("Return") << int(Qt::Key_Return) << 14 << "Tubular Bells" << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 12 << "" << true;
    }
    void listDialogAnswersReturnAndEscape()
    {
        QFETCH(int, key);
        QFETCH(int, program);
        QFETCH(QString, instrument);
        QFETCH(bool, fieldOpen);
        Click(tw_->CellAt(COL_PROGRAM, 1));  // channel 2, program 12
        QVERIFY(tw_->OpenEdit());
        int result = -1;
        {
            TTestDialogs d;
            d.ExpectDialog("LIST_DIALOG", [&](TDialog& dlg) {
                QWidget* list = dlg.ChildWithId(IDC_LISTBOX)->Widget();
                list->window()->activateWindow();
                list->setFocus();
                if (!QTest::qWaitFor([list] { return list->hasFocus(); }, 5000)) return -1;
                QTest::keyClick(list, Qt::Key_Down);  // 12 → 13
                QTest::keyClick(list, Qt::Key_Down);  // → 14
                QTest::keyClick(list, Qt::Key(key));
                return dlg.Result();
            });
            DoubleClick(tw_->OpenEdit());
            result = d.Log().empty() ? -2 : 0;
        }
        Settle();
        QCOMPARE(result, 0);
        QCOMPARE(s_->GetChannelProgram(2), program);
        QCOMPARE(CellText(tw_, COL_PROGRAM, 1), std::to_string(program));
        if (!instrument.isEmpty()) QCOMPARE(QString(s_->GetTrack(1)->GetInstrument()), instrument);
        else QCOMPARE(std::string(s_->GetTrack(1)->GetInstrument()), std::string());
        QCOMPARE(tw_->OpenEdit() != nullptr, fieldOpen);
        QCOMPARE(s_->IsFileModified() != 0, !fieldOpen);
        if (tw_->OpenEdit()) QTest::keyClick(tw_->OpenEdit()->Widget(), Qt::Key_Return);
    }

    // Every name of the list shows whole ("Acoustic Guitar (nylon)", not cut).
    void listDialogShowsWholeNames()
    {
        Click(tw_->CellAt(COL_INSTRUMENT, 1));
        QStringList cut;
        {
            TTestDialogs d;
            d.ExpectDialog("LIST_DIALOG", [&](TDialog& dlg) {
                auto* view = qobject_cast<QAbstractItemView*>(dlg.ChildWithId(IDC_LISTBOX)->Widget());
                const QFontMetrics fm(view->font());
                for (int i = 0; i < view->model()->rowCount(); ++i) {
                    const QModelIndex item = view->model()->index(i, 0);
                    const QString text = item.data().toString();
                    // Wide enough for its text, and inside the list's visible width.
                    if (view->visualRect(item).width() < fm.horizontalAdvance(text) ||
                        fm.horizontalAdvance(text) > view->viewport()->width())
                        cut << text;
                }
                return IDCANCEL;
            });
            DoubleClick(tw_->OpenEdit());
        }
        Settle();
        QCOMPARE(cut, QStringList());
        QTest::keyClick(tw_->OpenEdit()->Widget(), Qt::Key_Return);
    }

    // A track the file gave no instrument name shows the General MIDI name of its program.
    void instrumentColumnNamesTheProgram()
    {
        QCOMPARE(CellText(tw_, COL_INSTRUMENT, 0), std::string("Vibraphone"));  // program 11
        QCOMPARE(CellText(tw_, COL_INSTRUMENT, 1), std::string("Marimba"));     // program 12
        QVERIFY(EditCell(tw_, COL_PROGRAM, 1, "24"));
        QCOMPARE(CellText(tw_, COL_INSTRUMENT, 1), std::string("Acoustic Guitar (nylon)"));
        // A name of its own wins; the name shown is not written into the song.
        // General MIDI's channel 10 is percussion, whatever the program.
        QVERIFY(EditCell(tw_, COL_CHANNEL, 3, "10"));
        QCOMPARE(CellText(tw_, COL_INSTRUMENT, 3), std::string("Percussion"));
        QVERIFY(EditCell(tw_, COL_INSTRUMENT, 2, "Lead"));
        QCOMPARE(CellText(tw_, COL_INSTRUMENT, 2), std::string("Lead"));
        QCOMPARE(std::string(s_->GetTrack(0)->GetInstrument()), std::string());
    }

    void listDialogCancelKeepsTheFieldAndOkWithoutSelectionAsks()
    {
        Click(tw_->CellAt(COL_INSTRUMENT, 1));
        {
            TTestDialogs d;
            d.ExpectDialog("LIST_DIALOG",
                           [&d](TDialog& dlg) {
                               auto* list = dynamic_cast<TListBoxControl*>(dlg.ChildWithId(IDC_LISTBOX));
                               list->SetSelIndex(-1);
                               Click(dlg.ChildWithId(IDC_LIST_OK));  // asks, stays open
                               Click(dlg.ChildWithId(IDC_LIST_CANCEL));
                               return dlg.Result();
                           })
                .ExpectMessageBox("Select an item or Press Cancel", IDOK, "ERROR");
            DoubleClick(tw_->OpenEdit());
        }
        QVERIFY(tw_->OpenEdit());
        QCOMPARE(s_->GetChannelProgram(2), 12);
    }

    void missingOrEmptyListShowsErrorAndOkChangesNothing()
    {
        QTemporaryDir empty;
        const QByteArray resources = qgetenv("ZELMORA_RESOURCES");
        qputenv("ZELMORA_RESOURCES", empty.path().toUtf8());
        const std::string oldDir = w_->WorkingDir;
        w_->WorkingDir = empty.path().toStdString();
        s_->GetTrack(1)->SetInstrument("Bass");
        for (bool emptyFile : {false, true}) {
            if (emptyFile) std::ofstream(empty.path().toStdString() + "/zelmora.txt");
            Click(tw_->CellAt(COL_INSTRUMENT, 1));
            int count = -1;
            std::string entry;
            {
                TTestDialogs d;
                d.ExpectDialog("LIST_DIALOG", [&](TDialog& dlg) {
                    auto* list = dynamic_cast<TListBoxControl*>(dlg.ChildWithId(IDC_LISTBOX));
                    count = list->GetCount();
                    entry = list->GetString(0);
                    return DoubleClickEntry(dlg, 0);
                });
                DoubleClick(tw_->OpenEdit());
            }
            Settle();
            QCOMPARE(count, 1);
            QCOMPARE(entry, std::string("ERROR"));
            // OK on "ERROR" acts as Cancel: program and names stay.
            QCOMPARE(s_->GetChannelProgram(2), 12);
            QCOMPARE(std::string(s_->GetTrack(1)->GetInstrument()), std::string("Bass"));
            QVERIFY(tw_->OpenEdit());
            QTest::keyClick(tw_->OpenEdit()->Widget(), Qt::Key_Return);
            Settle();
        }
        w_->WorkingDir = oldDir;
        qputenv("ZELMORA_RESOURCES", resources);
    }
};

int main(int argc, char** argv)
{
    TestApplication();
    int status = 0;
    {
        TrackListTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    EndTestApplication();
    return status;
}

#include "track_list_tests.moc"
