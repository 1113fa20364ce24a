#include "tracks_test_support.h"

#include <QApplication>
#include <QWidget>

#include "editors/tracks/track_window.h"
#include "newres.h"
#include "songcore/songcore.h"

TSong* MakeTrackSong(TSeqWindow& w, int tracks, int bars)
{
    TSong* s = MakeSong(w, 96, 4, bars);
    for (int i = 1; i < tracks; ++i) {
        TTrack* t = s->InsertNewTrack(i);
        TNote* n = t->AppNewNote(Ticks(bars - 1) * 4 * 96, 60, 100);
        t->InsertNoteOff(1, n);
    }
    for (int i = 0; i < tracks; ++i) {
        TTrack* t = s->GetTrack(i);
        t->SetName(("T" + std::to_string(i)).c_str());
        t->SetChannel(i % 16 + 1);
        t->SetProgram(i % 16 + 11);
    }
    s->SetLength();
    s->ClearFileModify();
    w.EnableAllMenu();
    return s;
}

void ClickAt(TWindow* w, QPoint p) { QTest::mouseClick(w->Widget(), Qt::LeftButton, {}, p); }

void Click(TWindow* w) { ClickAt(w, w->Widget()->rect().center()); }

void ClickBox(TWindow* box) { ClickAt(box, QPoint(7, box->Widget()->height() / 2)); }

void DoubleClick(TWindow* w) { QTest::mouseDClick(w->Widget(), Qt::LeftButton, {}, w->Widget()->rect().center()); }

void Type(TWindow* w, const std::string& text, bool enter)
{
    QWidget* target = w->Widget();
    QTest::keyClicks(target, QString::fromStdString(text));
    if (enter) QTest::keyClick(target, Qt::Key_Return);
}

void Activate(TSeqWindow& w)
{
    w.Frame()->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == w.Frame(), 10000);
}

TTrackWindow* OpenTracks(TSeqWindow& w)
{
    w.DispatchCommand(CM_DISPLAYTRACKS);
    Settle();
    return dynamic_cast<TTrackWindow*>(w.TrackWindow.Get());
}

std::string CellText(TTrackWindow* tw, int column, int row)
{
    TTrackCell* c = tw->CellAt(column, row);
    return c ? c->GetText() : "<no cell>";
}

bool EditCell(TTrackWindow* tw, int column, int row, const std::string& text, bool enter)
{
    Click(tw->CellAt(column, row));
    TEditTrack* e = tw->OpenEdit();
    if (!e) return false;
    // Select the whole text as a user does, then type over it.
    QTest::keyClick(e->Widget(), Qt::Key_A, Qt::ControlModifier);
    Type(e, text, enter);
    Settle();
    return true;
}
