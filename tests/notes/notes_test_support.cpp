/*
 * Helpers for the note window tests. TNotesMain chains its message map to TSeqWindow's and records
 * each PM_CHANGENOTE and PM_CHANGEBARS before passing it to the window's own handler. DisplayNotes
 * drives the Display Notes command with a scripted input answer. The mouse helpers turn roll
 * coordinates into view coordinates by taking off the scroll position, then send real Qt events
 * and settle after a release.
 */
#include "notes_test_support.h"

#include <QAbstractScrollArea>

#include "app.h"
#include "editors/notes/note_view.h"
#include "newres.h"
#include "ui/dialog.h"
#include "ui/scroller.h"

const TMessageMap& TNotesMain::MessageMap() const
{
    // Built once and chained to TSeqWindow's map, so every other message still reaches the base
    // handlers.
    static const TMessageMap map = TMessageMap(&TSeqWindow::MessageMap())
                                       .Message(PM_CHANGENOTE, &TNotesMain::ChangeNote)
                                       .Message(PM_CHANGEBARS, &TNotesMain::ChangeBars);
    return map;
}

void TNotesMain::ChangeNote(TMessage& m)
{
    // Recorded before the window's own handler runs, keeping arrival order in changes.
    changes.push_back({m.Msg, m.WParam, m.LParam});
    PMChangeNote(m);
}

void TNotesMain::ChangeBars(TMessage& m)
{
    changes.push_back({m.Msg, m.WParam, m.LParam});
    PMChangeBars(m);
}

std::unique_ptr<TNotesMain> MakeNotesMain()
{
    TestApplication();
    auto w = std::make_unique<TNotesMain>();
    // Create shows the About dialog, which this scripted answer closes with IDOK.
    TTestDialogs dialogs;
    dialogs.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; });
    if (!w->Create()) QTest::qFail("main window not created", __FILE__, __LINE__);
    Settle();
    return w;
}

TNoteWindow* DisplayNotes(TSeqWindow& w, int track)
{
    {
        // The braces end the scripted answer before Settle runs.
        TTestDialogs d;
        d.ExpectInput("Display Notes", std::to_string(track), true, "What is the track number?");
        w.DispatchCommand(CM_DISPLAYNOTES);
    }
    Settle();
    // Null when there is no song or no such track.
    TTrack* t = w.Song() ? w.Song()->GetTrack(track) : nullptr;
    return t ? static_cast<TNoteWindow*>(t->GetNoteWindow()) : nullptr;
}

QWidget* SurfaceOf(const TWindow& w)
{
    // A scroll area draws on and gets the mouse on its viewport, not on the frame.
    if (auto* a = qobject_cast<QAbstractScrollArea*>(w.Widget())) return a->viewport();
    return w.Widget();
}

QWidget* ViewSurface(const TNoteWindow& nw) { return SurfaceOf(*nw.NoteViewWindow); }

QPoint ToView(const TNoteWindow& nw, long x, long y)
{
    const TScroller* s = nw.NoteViewWindow->Scroller();
    // Example: XPos 2, XUnit 194 and x 400 give view x 400 - 388 = 12.
    return QPoint(static_cast<int>(x - s->XPos * s->XUnit), static_cast<int>(y - s->YPos * s->YUnit));
}

void PressAt(TNoteWindow& nw, long x, long y)
{
    QTest::mouseMove(ViewSurface(nw), ToView(nw, x, y));
    QTest::mousePress(ViewSurface(nw), Qt::LeftButton, {}, ToView(nw, x, y));
}

void MoveTo(TNoteWindow& nw, long x, long y) { QTest::mouseMove(ViewSurface(nw), ToView(nw, x, y)); }

void ReleaseAt(TNoteWindow& nw, long x, long y)
{
    QTest::mouseRelease(ViewSurface(nw), Qt::LeftButton, {}, ToView(nw, x, y));
    Settle();
}

void ClickAt(TNoteWindow& nw, long x, long y)
{
    PressAt(nw, x, y);
    ReleaseAt(nw, x, y);
}

void DragOnRoll(TNoteWindow& nw, long x1, long y1, long x2, long y2)
{
    PressAt(nw, x1, y1);
    const int steps = 4;
    // Four moves at integer fractions of the way; x from 0 to 10 passes 2, 5, 7 and 10.
    for (int i = 1; i <= steps; ++i) MoveTo(nw, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    ReleaseAt(nw, x2, y2);
}

void DoubleClickAt(TNoteWindow& nw, long x, long y)
{
    QTest::mouseMove(ViewSurface(nw), ToView(nw, x, y));
    QTest::mouseDClick(ViewSurface(nw), Qt::LeftButton, {}, ToView(nw, x, y));
    Settle();
}

// Rows are 11 pixels high, with pitch 127 at the top; RowY(60) = 67 * 11 + 6 = 743.
long RowY(int pitch) { return (127 - pitch) * 11 + 6; }

void ClickControl(TWindow& control)
{
    QWidget* w = control.Widget();
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    Settle();
}

TColor RollPixel(TNoteWindow& nw, long x, long y)
{
    // Pending paints are flushed first so the pixel read shows the latest state.
    Settle();
    nw.NoteViewWindow->UpdateWindow();
    const QPoint p = ToView(nw, x, y);
    return nw.NoteViewWindow->GetDC().GetPixel(p.x(), p.y());
}
