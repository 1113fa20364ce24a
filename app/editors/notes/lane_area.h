#pragma once
// The lanes under a note window's roll: TNoteLanes keeps which lanes are shown, the height of
// their area and the thinning of drawn curves, and lays out their windows: TLaneHandle
// "SEQ:NOTE:LANEHANDLE", the strip between the roll and the lanes that the musician drags to
// share the height, and per lane a TLaneHead "SEQ:NOTE:LANEHEAD" (its name and scale, in the
// pitch ruler's column; a click opens the lane menu) beside a TLaneView (lane_view.h). The
// lanes scroll and zoom with the roll. A window starts without lanes; the roll's menu (Lanes)
// and the lane menu add, change and remove them. User-interface thread only.
#include <vector>

#include "editors/notes/lane_values.h"
#include "ui/gdi.h"
#include "ui/window.h"

class TNoteWindow;
class TLaneView;
class TLaneHead;
class TLaneHandle;

/// Commands of the lane menus (sent to the note window, a lane head or a lane view): show a
/// kind in this lane, add a lane of a kind (each + the lane code of lane_values.h), remove this
/// lane, set the thinning.
enum TLaneCommandId : int {
    CM_LANE_SHOW_FIRST = 2000,
    CM_LANE_ADD_FIRST = 2200,
    CM_LANE_REMOVE = 2400,
    CM_LANE_THIN,
    CM_LANE_LAST = CM_LANE_THIN,
};

class TNoteLanes {
public:
    explicit TNoteLanes(TNoteWindow& w);
    ~TNoteLanes();
    TNoteLanes(const TNoteLanes&) = delete;
    TNoteLanes& operator=(const TNoteLanes&) = delete;

    int Count() const { return static_cast<int>(lanes_.size()); }
    const lanes::TLane& Lane(int i) const { return lanes_[static_cast<std::size_t>(i)].lane; }
    TLaneView* View(int i) const { return lanes_[static_cast<std::size_t>(i)].view; }
    TLaneHead* Head(int i) const { return lanes_[static_cast<std::size_t>(i)].head; }
    TLaneHandle* Handle() const { return handle_; }
    TNoteWindow& Window() const { return w_; }

    /// Adds a lane at the bottom; the area grows by a lane's share as far as the window allows.
    void Add(const lanes::TLane& lane);
    /// Lane i shows another kind.
    void Change(int i, const lanes::TLane& lane);
    void Remove(int i);
    /// The height the lanes have together (the handle not counted); 0 without lanes.
    int AreaHeight() const { return areaH_; }
    /// Asks for an area of h pixels (held to what the window allows) and lays the window out.
    void SetAreaHeight(int h);

    /// Takes the lanes' place off the roll's box of a layout cx pixels wide and moves the
    /// handle and the lanes there (TNoteWindow::ArrangeWindow).
    void Arrange(notegrid::TNoteLayout& l, int cx);
    /// The lanes show the bars from column `first` on, as the roll does.
    void Follow(long first);
    /// A new zoom: bar columns of barWidth pixels.
    void SetUnits(int barWidth);
    /// The roll's columns changed: 0 .. xRange.
    void SetColumns(long xRange);
    /// Paints every lane again (the track changed); only the velocity lanes when velocityOnly
    /// (the selection changed).
    void Repaint(bool velocityOnly = false);
    /// Ends a gesture in progress without changing the track (before play, record or undo).
    void SettleEdit();
    /// A lane menu's command for lane i (-1: from the roll's menu, which only adds lanes and
    /// sets the thinning).
    void Command(int id, int i);

    /// The thinning of drawn curves: the fewest ticks between two drawn events.
    Ticks ThinTicks;

private:
    struct TSlot {
        lanes::TLane lane;
        TLaneHead* head = nullptr;
        TLaneView* view = nullptr;
    };
    void Relayout();
    void Renumber();
    void AskThinning();
    TNoteWindow& w_;
    std::vector<TSlot> lanes_;
    TLaneHandle* handle_ = nullptr;
    int areaH_ = 0;
};

class TLaneHandle : public TWindow {
public:
    static constexpr int kId = 110;
    explicit TLaneHandle(TNoteWindow* parent, TNoteLanes& lanes);
    std::string GetClassName() const override;
    void GetWindowClass(TWindowClass& wc) const override;
    const TMessageMap& MessageMap() const override;
    void Paint(TDC& dc, const TRect& rect) override;
    void WMLButtonDown(TMessage& m);
    void WMMouseMove(TMessage& m);
    void WMLButtonUp(TMessage& m);
    void WMSetCursor(TMessage& m);

private:
    TNoteLanes& lanes_;
    bool dragging_ = false;
    int pressY_ = 0;      ///< the pointer's y in the note window at the press
    int startH_ = 0;      ///< the area's height at the press
};

class TLaneHead : public TWindow {
public:
    TLaneHead(TNoteWindow* parent, TNoteLanes& lanes, int index);
    std::string GetClassName() const override;
    void GetWindowClass(TWindowClass& wc) const override;
    const TMessageMap& MessageMap() const override;
    void Paint(TDC& dc, const TRect& rect) override;
    void WMLButtonDown(TMessage& m);
    void WMRButtonDown(TMessage& m);
    void CmdLane(TMessage& m);

    int Index;

private:
    TNoteLanes& lanes_;
    TFont font_;
};

/// Shows the menu of lane `index` at client point (x, y) of owner (a lane head or view).
void ShowLaneMenu(TNoteLanes& lanes, int index, TWindow& owner, int x, int y);
/// Appends the roll menu's "Lanes" pop-up (add a lane of each kind, thinning) to m.
void AppendLanesMenu(class TMenu& m);
