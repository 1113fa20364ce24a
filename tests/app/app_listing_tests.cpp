// The file-reading window as a person uses it: a real song opened through File Open, the
// listing window showing every line the reader gives (the same text as the string listing),
// a click selecting a line, End going to the last line and Home back; a second, smaller file
// replacing the rows.
#include <QAbstractItemView>
#include <filesystem>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "frame/viewmidi.h"
#include "midifile/midifile_io.h"
#include "mm/devices.h"
#include "newres.h"
#include "songcore/songcore.h"

namespace {

const std::string kSongs = "/usr/share/planetblupi/music/";

// The reader's listing of path as strings, read apart from the program.
std::vector<std::string> StringListing(const std::string& path)
{
    class TReader : public TMidiFileIO {
    public:
        TSong* Song() override { return &song; }
        TSong song{0};
    } reader;
    TStringListBox list;
    reader.ReadFile(path.c_str(), 0, &list);
    return list.Lines();
}

QString RowText(QAbstractItemView* view, int row) { return view->model()->data(view->model()->index(row, 0)).toString(); }

// The first row in view.
int TopRow(QAbstractItemView* view) { return view->indexAt(view->viewport()->rect().topLeft() + QPoint(2, 2)).row(); }

// Row is wholly in view.
bool InView(QAbstractItemView* view, int row)
{
    return view->viewport()->rect().contains(view->visualRect(view->model()->index(row, 0)));
}

}  // namespace

class ListingTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeqWindow> w_;

    void Open(const std::string& path)
    {
        TTestDialogs d;
        d.ExpectFile(false, path);
        w_->DispatchCommand(CM_FILEOPEN);
    }

private slots:
    void init() { w_ = MakeMainWindow(); }
    void cleanup()
    {
        w_.reset();
        QTest::qWait(1);
    }

    void aRealSongListsEveryLineAndEndGoesToTheLast()
    {
        const std::string path = kSongs + "music005.mid";
        if (!std::filesystem::exists(path)) QSKIP("planetblupi-music-midi is missing (scripts/install-deps.sh installs it)");
        const std::vector<std::string> expected = StringListing(path);
        QVERIFY(expected.size() > 1000);

        Open(path);
        QVERIFY(w_->Song());
        w_->DispatchCommand(CM_VIEWMIDIFILE);
        TViewMidiWindow* v = w_->ViewMidiWindow;
        QVERIFY(v->IsVisible());
        v->MoveWindow(10, 10, 420, 300);
        auto* view = qobject_cast<QAbstractItemView*>(v->ListBox->Widget());
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->isVisible() && view->viewport()->height() > 100, 10000);

        // Every line, in the window's rows and through the list box's accessors.
        const int n = int(expected.size());
        QCOMPARE(v->ListBox->GetCount(), n);
        QCOMPARE(view->model()->rowCount(), n);
        for (int i = 0; i < n; ++i)
            if (v->ListBox->GetString(i) != expected[size_t(i)] || RowText(view, i).toStdString() != expected[size_t(i)])
                QFAIL(("line " + std::to_string(i) + " differs: \"" + v->ListBox->GetString(i) + "\" shown as \"" +
                       RowText(view, i).toStdString() + "\", read as \"" + expected[size_t(i)] + "\"").c_str());

        // The top of the list is in view; a click selects the line under the mouse.
        QCOMPARE(TopRow(view), 0);
        const QModelIndex third = view->model()->index(2, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(third).center());
        QCOMPARE(v->ListBox->GetSelIndex(), 2);
        QCOMPARE(v->ListBox->GetSelString(), expected[2]);

        // End: the last line selected and in view; Home: back to the first.
        QTest::keyClick(view, Qt::Key_End);
        QCOMPARE(v->ListBox->GetSelIndex(), n - 1);
        QTRY_VERIFY_WITH_TIMEOUT(InView(view, n - 1), 10000);
        const int rowHeight = view->visualRect(view->model()->index(n - 1, 0)).height();
        QVERIFY(rowHeight > 0);
        QVERIFY(TopRow(view) >= n - view->viewport()->height() / rowHeight - 1);
        QCOMPARE(RowText(view, view->currentIndex().row()).toStdString(), expected.back());
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(v->ListBox->GetSelIndex(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(TopRow(view), 0, 10000);

        // A smaller song replaces the rows; nothing stays selected.
        const std::string small = kSongs + "music004.mid";
        const std::vector<std::string> fewer = StringListing(small);
        QVERIFY(fewer.size() < expected.size());
        Open(small);
        QCOMPARE(view->model()->rowCount(), int(fewer.size()));
        QCOMPARE(v->ListBox->GetSelIndex(), -1);
        QCOMPARE(RowText(view, int(fewer.size()) - 1).toStdString(), fewer.back());
    }
};

int main(int argc, char** argv)
{
    mm::MidiDevices devices;  // none: reading a file needs no device
    mm::SetDevices(&devices);
    TestApplication();
    ListingTest test;
    const int status = QTest::qExec(&test, argc, argv);
    EndTestApplication();
    mm::SetDevices(nullptr);
    return status;
}

#include "app_listing_tests.moc"
