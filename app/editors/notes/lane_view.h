#pragma once
// TLaneView "SEQ:NOTE:LANE": one lane under the roll, scrolled with it by whole bars. It paints
// only the exposed bars: the grid, then a bar per event of its kind (the velocity lane: a bar
// per note at its start; the selected notes red, the others grey while there is a selection).
// The mouse works as the note window's mode says: Insert is the pen (a click sets the value
// at the snapped tick, a drag draws a curve, Shift and a drag a straight ramp from the press to
// the release), Erase is the eraser (removes the events under the drag), Edit is the hand
// (moves the value of the event taken up; a double click types it). The velocity lane changes
// the velocity of the notes at the pointer, the selected ones only while there is a selection;
// its hand moves all the selected notes together when the note taken is one of them. A gesture
// is shown as it goes and changes the track once, at the release, as one undoable step;
// refused while the song plays or records. User-interface thread only.
#include <optional>
#include <vector>

#include "editors/notes/lane_edit.h"
#include "songcore/track_notes.h"
#include "ui/window.h"

class TNoteWindow;
class TNoteLanes;
class TNote;

class TLaneView : public TWindow {
public:
    TLaneView(TNoteWindow* parent, TNoteLanes& lanes, int index);
    std::string GetClassName() const override;
    void GetWindowClass(TWindowClass& wc) const override;
    const TMessageMap& MessageMap() const override;
    void Paint(TDC& dc, const TRect& rect) override;

    /// Ends the gesture in progress; the track is left as it was.
    void SettleEdit();
    const lanes::TLane& Lane() const;

    /// The gesture in progress: the tool and the pointer's points (roll x, lane y).
    enum class TTool { None, Pen, Ramp, Erase, Hand };
    struct TSample {
        long x;
        int y;
    };
    TTool Tool() const { return tool_; }
    const std::vector<TSample>& Samples() const { return samples_; }

    void WMLButtonDown(TMessage& m);
    void WMMouseMove(TMessage& m);
    void WMLButtonUp(TMessage& m);
    void WMLButtonDblClk(TMessage& m);
    void WMRButtonDown(TMessage& m);
    void WMSetCursor(TMessage& m);
    void WMMouseWheel(TMessage& m);
    void CmdLane(TMessage& m);

    TNoteWindow* Parent;
    int Index;

private:
    // Drawing (lane_view.cpp).
    void DrawGrid(TDC& dc, long colFirst, long colLast, int left, int right, int h);
    void DrawEvents(TDC& dc, long colFirst, long colLast, int left, int right, int h);
    void DrawGesture(TDC& dc, int h);

    // Editing (lane_mouse.cpp).
    long RollX(const TMessage& m) const;
    /// The tick drawn events fall on for roll pixel x: the nearest line of the snap grid.
    Ticks SnapTick(long x) const;
    /// The ticks whose pixels lie within `slack` pixels of roll pixels x1 .. x2.
    std::pair<Ticks, Ticks> TicksUnder(long x1, long x2, int slack) const;
    /// The notes a velocity gesture may change that start in from .. to (the selected ones
    /// while there is a selection).
    std::vector<TNoteAt> NotesIn(Ticks from, Ticks to) const;
    /// Takes up the event (or the note) nearest the pointer for the hand; false when none.
    bool TakeUp(long x, int y);
    void Apply();
    void ApplyEvents();
    void ApplyVelocities();
    /// Opens the history step, changes, closes it and tells the windows; false when refused.
    bool MayChange();
    void Changed();
    void Refuse(const std::string& why);
    void TypeValue(long x, int y);

    TNoteLanes& lanes_;
    TTool tool_ = TTool::None;
    std::vector<TSample> samples_;
    // The hand's event: a lane event or a note, its value when taken up, and its pixel.
    std::optional<lanes::TLaneEvent> taken_;
    TNote* takenNote_ = nullptr;
    int takenValue_ = 0;
    long takenX_ = 0;
    // Kept between paints so that a repaint allocates nothing new.
    std::vector<TRect> stems_, heads_, marked_, lines_;
};
