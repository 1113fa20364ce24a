/*
 * Builds songs with named tracks for the track, song and mixer window tests and drives those
 * windows with real mouse and key events through QTest. Clicks are aimed at positions computed
 * from the widgets' own geometry. For scroll bars, this geometry comes from a style option filled
 * the way the bar paints itself. EditCell chains Click, OpenEdit and Type, and each action that
 * can change windows is followed by Settle.
 */
#include "tracks_test_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

#include "editors/tracks/track_window.h"
#include "newres.h"
#include "ui/dialog.h"
#include "ui/listbox.h"
#include "songcore/songcore.h"

// Track 0 comes from MakeSong; each later track gets a single one-tick note, so every track holds
// a note. Channels run i % 16 + 1 and programs i % 16 + 11, so track 16 wraps back to channel 1
// and program 11. ClearFileModify leaves the new song unmodified for the test.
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

// The click lands 7 pixels from the left at mid height, on the check square rather than the
// caption.
void ClickBox(TWindow* box) { ClickAt(box, QPoint(7, box->Widget()->height() / 2)); }

// The entry is scrolled into view first, since a hidden item's rectangle would miss the viewport.
// The single click selects it before the double click. A dialog without a list box gives IDCANCEL.
int DoubleClickEntry(TDialog& d, int index)
{
    auto* list = dynamic_cast<TListBoxControl*>(d.ChildWithId(IDC_LISTBOX));
    if (!list) return IDCANCEL;
    auto* view = qobject_cast<QAbstractItemView*>(list->Widget());
    const QModelIndex item = view->model()->index(index, 0);
    view->scrollTo(item);
    const QRect r = view->visualRect(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
    return d.Result();
}

void DoubleClick(TWindow* w) { QTest::mouseDClick(w->Widget(), Qt::LeftButton, {}, w->Widget()->rect().center()); }

void Type(TWindow* w, const std::string& text, bool enter)
{
    QWidget* target = w->Widget();
    QTest::keyClicks(target, QString::fromStdString(text));
    if (enter) QTest::keyClick(target, Qt::Key_Return);
}

// Waits up to 10 seconds for the frame to become the active window.
void Activate(TSeqWindow& w)
{
    w.Frame()->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == w.Frame(), 10000);
}

// Gives null when the main window keeps no track window or keeps one of another type.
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

// Ctrl+A selects the old text so the typed text replaces it instead of being added to it.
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

namespace {
// The style option a scroll bar paints with (what its protected initStyleOption fills in).
QStyleOptionSlider SliderOption(const QScrollBar& bar)
{
    QStyleOptionSlider opt;
    opt.initFrom(&bar);
    opt.subControls = QStyle::SC_None;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = bar.orientation();
    opt.minimum = bar.minimum();
    opt.maximum = bar.maximum();
    opt.sliderPosition = bar.sliderPosition();
    opt.sliderValue = bar.value();
    opt.singleStep = bar.singleStep();
    opt.pageStep = bar.pageStep();
    opt.upsideDown = bar.invertedAppearance();
    if (bar.orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
    return opt;
}
}  // namespace

// The thumb can travel span = groove length minus thumb length. For example, a groove of 150 with
// a thumb of 30, range 0..10 and value 3 gives an offset of 120 * 3 / 10 = 36, so the target is
// groove start + 36 + 15.
int DragScrollBar(TWindow* w, int value)
{
    auto* bar = static_cast<QScrollBar*>(w->Widget());
    const QStyleOptionSlider opt = SliderOption(*bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, bar);
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
    const bool horizontal = bar->orientation() == Qt::Horizontal;
    const int span = horizontal ? groove.width() - thumb.width() : groove.height() - thumb.height();
    const int offset = QStyle::sliderPositionFromValue(bar->minimum(), bar->maximum(), value, span, opt.upsideDown);
    QPoint to = thumb.center();
    if (horizontal) to.setX(groove.x() + offset + thumb.width() / 2);
    else to.setY(groove.y() + offset + thumb.height() / 2);
    QPoint from = thumb.center();
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    // Moves in four steps so the bar follows a drag rather than one jump.
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(bar, from + (to - from) * i / 4);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
    return bar->value();
}

// SubLine is the up or left arrow and AddLine the down or right one; the click goes to the middle
// of the arrow's rectangle.
void ClickArrow(TWindow* w, bool first)
{
    auto* bar = static_cast<QScrollBar*>(w->Widget());
    const QStyleOptionSlider opt = SliderOption(*bar);
    const auto sc = first ? QStyle::SC_ScrollBarSubLine : QStyle::SC_ScrollBarAddLine;
    const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, bar);
    QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
}
