// TBarWindow: construction, layout of the panes, the selection read by the bar commands, and
// the notifications passed on to the panes. User-interface thread.
#include "editors/bars/bar_window.h"

#include <algorithm>

#include "app.h"
#include "editors/bars/bar_panes.h"
#include "editors/bars/bar_view.h"
#include "frame/seq.h"
#include "songcore/song.h"
#include "ui/scroller.h"
#include "ui/static.h"

namespace {
// The names pane's horizontal range once a track was inserted or deleted (letters).
constexpr long kNamesScrollRange = 20;
// Height of the strip above the grid that holds the header and the bar numbers.
constexpr int kTopStrip = 20;
// Where the numbers pane sits: its top 10 pixels lie above the window's client area.
constexpr int kNumTop = -10;
constexpr int kNumHeight = 40;
// The numbers pane stops short of the grid's vertical scroll bar.
constexpr int kNumRightGap = 15;
// Share of the main window's client: top of the window, and most of its height.
constexpr double kTopShare = 0.18;
constexpr double kHeightShare = 0.7;
// Height beyond the rows: header, scroll bar, frame.
constexpr int kExtraHeight = 80;
}  // namespace

TBarWindow::TBarWindow(TSeqWindow* parent, const std::string& title)
    : TWindow(parent, title), Parent(parent), nNamesWide(0), nLetterWide(7), bUpdate(1)
{
    Attr.Style = Style::Child | Style::Visible | Style::Overlapped | Style::ClipSiblings;
    const TRect client = parent->GetClientRect();
    const TSong* song = Song();
    const int tracks = song ? song->GetTracksNum() : 0;
    Attr.X = 0;
    Attr.Y = static_cast<int>(kTopShare * client.h);
    Attr.W = client.w;
    Attr.H = std::min(bargrid::kCell * tracks + kExtraHeight, static_cast<int>(kHeightShare * client.h));
    nNamesWide = nLetterWide * 20 + 30;
    BarViewWindow = new TBarViewWindow(this);
    BarNumWindow = new TBarNumWindow(this);
    BarNamesWindow = new TBarNamesWindow(this);
    BarWndTitle = new TStatic(this, -1, " #   Track Name  ", 5, 1, 150, 15);
}

void TBarWindow::GetWindowClass(TWindowClass& wc) const
{
    TWindow::GetWindowClass(wc);
    wc.style = ClassStyle::HRedraw | ClassStyle::VRedraw;
    wc.icon = "BAR_ICON";
}

const TMessageMap& TBarWindow::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TWindow::MessageMap())
                                       .Message(WM_SIZE, &TBarWindow::WMSize)
                                       .Message(PM_TIME, &TBarWindow::PMTime)
                                       .Message(PM_STOP, &TBarWindow::PMStop)
                                       .Message(PM_UPDATE, &TBarWindow::PMUpdate)
                                       .Message(PM_CHANGETRACK, &TBarWindow::PMChangeTrack)
                                       .Message(PM_CHANGEBARS, &TBarWindow::PMChangeBars)
                                       .Message(PM_CHANGENOTE, &TBarWindow::PMChangeNote);
    return map;
}

void TBarWindow::SetupWindow()
{
    TWindow::SetupWindow();
    // The size asked for is the frame's: the client is what is left inside it.
    const TRect frame = GetWindowRect();
    const int w = std::max(1, Attr.W - (frame.w - Attr.W)), h = std::max(1, Attr.H - (frame.h - Attr.H));
    MoveWindow(Attr.X, Attr.Y, w, h);
    // The numbers pane reaches under the grid's top: the grid stays above it.
    BarViewWindow->BringToTop();
}

TSong* TBarWindow::Song() const { return Parent->Song(); }

std::int32_t TBarWindow::SelFirst() const { return BarViewWindow->Selection().left; }
std::int32_t TBarWindow::SelLast() const { return BarViewWindow->Selection().right; }
int TBarWindow::SelTrack() const { return BarViewWindow->Selection().top; }
int TBarWindow::CurTrack() const { return BarViewWindow->CursorTrack(); }
std::int32_t TBarWindow::CurPlace() const { return BarViewWindow->CursorPlace(); }

void TBarWindow::WMSize(TMessage& m)
{
    const int cw = m.X, ch = m.Y;
    BarNamesWindow->MoveWindow(0, kTopStrip, nNamesWide, ch - kTopStrip);
    BarNumWindow->MoveWindow(nNamesWide, kNumTop, cw - nNamesWide - kNumRightGap, kNumHeight);
    BarViewWindow->MoveWindow(nNamesWide, kTopStrip, cw - nNamesWide, ch - kTopStrip);
}

void TBarWindow::SetPaneRanges(bool namesScroll)
{
    const TSong* s = Song();
    if (!s) return;
    const long cols = bargrid::ScrollRange(s->GetBarsNum());
    const long rows = bargrid::ScrollRange(s->GetTracksNum());
    if (namesScroll) BarNamesWindow->Scroller()->SetRange(kNamesScrollRange, rows);
    BarViewWindow->Scroller()->SetRange(cols, rows);
    BarNumWindow->Scroller()->SetRange(cols, 0);
}

void TBarWindow::PMTime(TMessage& m)
{
    const TSong* s = Song();
    if (s && s->GetBarsNum() > 0) BarViewWindow->PostMessage(PM_TIME, m.WParam, m.LParam);
}

void TBarWindow::PMStop(TMessage& m)
{
    const TSong* s = Song();
    if (s && s->GetBarsNum() > 0) BarViewWindow->PostMessage(PM_STOP, m.WParam, m.LParam);
}

void TBarWindow::PaneScrolled(int code, long xPos, long yPos)
{
    if (!bUpdate) return;
    const bool moved = (code == BARPANE_VIEW && (xPos != syncX_ || yPos != syncY_)) ||
                       (code == BARPANE_NAMES && yPos != syncY_) || (code == BARPANE_NUM && xPos != syncX_);
    if (moved) PostMessage(PM_UPDATE, static_cast<WPARAM>(code), 0);
}

void TBarWindow::PMUpdate(TMessage& m)
{
    TScroller* view = BarViewWindow->Scroller();
    TScroller* names = BarNamesWindow->Scroller();
    TScroller* num = BarNumWindow->Scroller();
    bUpdate = 0;
    switch (static_cast<int>(m.WParam)) {
    case BARPANE_VIEW:
        syncX_ = view->XPos;
        syncY_ = view->YPos;
        num->ScrollTo(syncX_, num->YPos);
        names->ScrollTo(names->XPos, syncY_);
        break;
    case BARPANE_NAMES:
        syncY_ = names->YPos;
        view->ScrollTo(view->XPos, syncY_);
        syncX_ = view->XPos;
        break;
    case BARPANE_NUM:
        syncX_ = num->XPos;
        view->ScrollTo(syncX_, view->YPos);
        syncY_ = view->YPos;
        break;
    default: break;
    }
    bUpdate = 1;
}

void TBarWindow::PMChangeTrack(TMessage& m)
{
    switch (m.WParam) {
    case CHANGETRACK_CHANGED: BarNamesWindow->PostMessage(PM_CHANGETRACK, m.WParam, m.LParam); break;
    case CHANGETRACK_DELETED:
    case CHANGETRACK_INSERTED:
        SetPaneRanges(true);
        BarNamesWindow->PostMessage(PM_CHANGETRACK, m.WParam, m.LParam);
        BarViewWindow->PostMessage(PM_CHANGETRACK, m.WParam, m.LParam);
        BarNumWindow->PostMessage(PM_CHANGEBARS, static_cast<WPARAM>(m.LParam & 0xFFFF), 0);
        break;
    default: break;
    }
}

void TBarWindow::PMChangeBars(TMessage& m)
{
    const TSong* s = Song();
    if (!s) return;
    // The ranges grow with the song and never shrink here.
    if (s->GetBarsNum() > BarViewWindow->Scroller()->XRange + 1) SetPaneRanges(false);
    BarViewWindow->PostMessage(PM_CHANGEBARS, m.WParam, m.LParam);
    BarNumWindow->PostMessage(PM_CHANGEBARS, m.WParam, m.LParam);
}

void TBarWindow::PMChangeNote(TMessage& m) { BarViewWindow->PostMessage(PM_CHANGENOTE, m.WParam, m.LParam); }
