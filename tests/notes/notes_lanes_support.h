#pragma once
// Shared by the lane tests: the note window of a real song (notes_select_support.h) with lanes
// added from the roll's right-click menu as a person adds them, real mouse input on a lane in
// roll coordinates, a lane's events and its painted pixels, and the values the gestures must
// give worked out here on their own.
#include <cmath>

#include "editors/notes/lane_area.h"
#include "editors/notes/lane_view.h"
#include "notes_select_support.h"
#include "songcore/track_events.h"

namespace lanetest {
using namespace selecttest;
using lanes::TLane;
using lanes::TLaneKind;
using TEvents = std::vector<std::pair<Ticks, int>>;

const TLane kVolume{TLaneKind::Controller, 7};
const TLane kBend{TLaneKind::PitchBend, 0};
const TLane kVelocity{TLaneKind::Velocity, 0};

/// Clicks through the pop-up menu open now: each title in turn, down the sub-menus.
inline bool Choose(const std::vector<QString>& path)
{
    QMenu* menu = nullptr;
    if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }))
        return false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        QAction* hit = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == path[i]) hit = a;
        if (!hit) return false;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(hit).center());
        if (i + 1 < path.size()) {
            menu = hit->menu();
            if (!menu || !QTest::qWaitFor([&] { return menu->isVisible(); })) return false;
        }
    }
    Settle();
    return true;
}

/// Values rounded half away from zero (the lanes' rounding).
inline int Round(double v) { return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

struct TLaneFixture : TFixture {
    using TFixture::TFixture;
    /// A right click in the middle of the roll's left part (its menu opens).
    void RightClickRoll()
    {
        QTest::mouseClick(ViewSurface(*nw), Qt::RightButton, {}, QPoint(50, ViewSurface(*nw)->height() / 2));
    }
    /// Right-click on the roll, Lanes, Add a Lane, then the kind's path; the new lane.
    TLaneView* AddLane(const std::vector<QString>& kind)
    {
        const int before = nw->Lanes->Count();
        RightClickRoll();
        std::vector<QString> path{"&Lanes", "&Add a Lane"};
        path.insert(path.end(), kind.begin(), kind.end());
        if (!Choose(path) || nw->Lanes->Count() != before + 1) return nullptr;
        Settle();
        return nw->Lanes->View(before);
    }
    /// Right-click on the roll, Snap, then the value.
    bool ChooseSnap(const QString& value)
    {
        RightClickRoll();
        return Choose({"S&nap", value});
    }
    TLaneView* Lane(int i) const { return nw->Lanes->View(i); }
    QWidget* LaneSurface(int i) const { return SurfaceOf(*Lane(i)); }
    QPoint ToLane(int i, long x, int y) const
    {
        const TScroller* s = Lane(i)->Scroller();
        return QPoint(static_cast<int>(x - s->XPos * s->XUnit), y);
    }
    /// The row of value v in lane i.
    int LaneY(int i, int v) const { return lanes::ValueY(lanes::RangeOf(Lane(i)->Lane()), v, Lane(i)->GetClientRect().h); }
    void LanePress(int i, long x, int y, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseMove(LaneSurface(i), ToLane(i, x, y));
        QTest::mousePress(LaneSurface(i), Qt::LeftButton, m, ToLane(i, x, y));
    }
    void LaneMove(int i, long x, int y) { QTest::mouseMove(LaneSurface(i), ToLane(i, x, y)); }
    void LaneRelease(int i, long x, int y, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseRelease(LaneSurface(i), Qt::LeftButton, m, ToLane(i, x, y));
        Settle();
    }
    /// A drag in `steps` straight moves.
    void LaneDrag(int i, long x1, int y1, long x2, int y2, Qt::KeyboardModifiers m = {}, int steps = 8)
    {
        LanePress(i, x1, y1, m);
        for (int k = 1; k <= steps; ++k) LaneMove(i, x1 + (x2 - x1) * k / steps, y1 + (y2 - y1) * k / steps);
        LaneRelease(i, x2, y2, m);
    }
    void LaneClick(int i, long x, int y)
    {
        LanePress(i, x, y);
        LaneRelease(i, x, y);
    }
    /// The colour of lane i's pixel at roll x, row y, as painted.
    TColor LanePixel(int i, long x, int y) const
    {
        Settle();
        Lane(i)->UpdateWindow();
        const QPoint p = ToLane(i, x, y);
        return Lane(i)->GetDC().GetPixel(p.x(), p.y());
    }
    /// Every event of the lane in the track: (tick, value).
    TEvents Events(const TLane& lane) const
    {
        TEvents out;
        for (const lanes::TLaneEvent& e : lanes::LaneEventsIn(*t, lane, 0, kNeverTicks - 1)) out.push_back({e.at.start, e.value});
        return out;
    }
};

/// The events of `all` outside from .. to, with `drawn` put in: what a drawn stretch leaves.
inline TEvents Replaced(const TEvents& all, Ticks from, Ticks to, const TEvents& drawn)
{
    TEvents out;
    for (const auto& e : all)
        if (e.first < from || e.first > to) out.push_back(e);
    out.insert(out.end(), drawn.begin(), drawn.end());
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

/// The value of the last event of `all` before tick, if any.
inline std::optional<int> Before(const TEvents& all, Ticks tick)
{
    std::optional<int> v;
    for (const auto& e : all)
        if (e.first < tick) v = e.second;
    return v;
}
}  // namespace lanetest
