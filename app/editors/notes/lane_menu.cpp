// The lane menus: the lane menu of a lane's head and view (the kind it shows, add a lane,
// remove it, the thinning), the roll menu's "Lanes" pop-up, and the thinning dialog.
// User-interface thread.
#include <string>

#include "editors/notes/lane_area.h"
#include "editors/notes/note_command_dialog.h"
#include "editors/notes/note_window.h"
#include "ui/menu.h"

using namespace lanes;

namespace {
constexpr int kThinField = 201;

// The kinds as items with command ids first + the lane code; the controllers in pop-ups of 32
// by number. The lane shown now (when given) is checked.
void AppendKinds(TMenu& m, int first, const TLane* shown)
{
    const TLane plain[] = {{TLaneKind::Velocity, 0}, {TLaneKind::PitchBend, 0}, {TLaneKind::ChannelPressure, 0},
                           {TLaneKind::ProgramChange, 0}};
    auto item = [&](TMenu& into, const TLane& lane) {
        const int id = first + LaneCode(lane);
        into.AppendItem(id, LaneTitle(lane));
        if (shown && *shown == lane) into.CheckCommand(id, true);
    };
    item(m, plain[0]);
    TMenu controllers = TMenu::CreatePopup();
    for (int group = 0; group < 4; ++group) {
        TMenu sub = TMenu::CreatePopup();
        for (int n = group * 32; n < group * 32 + 32; ++n) item(sub, TLane{TLaneKind::Controller, n});
        controllers.AppendPopup(sub, std::to_string(group * 32) + " - " + std::to_string(group * 32 + 31));
    }
    m.AppendPopup(controllers, "&Controller");
    for (int i = 1; i < 4; ++i) item(m, plain[i]);
}
}  // namespace

void ShowLaneMenu(TNoteLanes& lanes, int index, TWindow& owner, int x, int y)
{
    TMenu m = TMenu::CreatePopup();
    const TLane shown = lanes.Lane(index);
    AppendKinds(m, CM_LANE_SHOW_FIRST, &shown);
    m.AppendSeparator();
    TMenu add = TMenu::CreatePopup();
    AppendKinds(add, CM_LANE_ADD_FIRST, nullptr);
    m.AppendPopup(add, "&Add a Lane");
    m.AppendItem(CM_LANE_REMOVE, "&Remove This Lane");
    m.AppendSeparator();
    m.AppendItem(CM_LANE_THIN, "&Thinning...");
    m.TrackPopup(owner, x, y);
}

void AppendLanesMenu(TMenu& m)
{
    TMenu lanesMenu = TMenu::CreatePopup();
    TMenu add = TMenu::CreatePopup();
    AppendKinds(add, CM_LANE_ADD_FIRST, nullptr);
    lanesMenu.AppendPopup(add, "&Add a Lane");
    lanesMenu.AppendItem(CM_LANE_THIN, "&Thinning...");
    m.AppendPopup(lanesMenu, "&Lanes");
}

void TNoteLanes::AskThinning()
{
    TNoteValuesDialog d(&w_, "LANETHIN_DIALOG", {{kThinField, std::to_string(ThinTicks)}});
    long ticks = 0;
    const long most = std::max<long>(1, w_.Geometry().barLength);
    d.Accept = [&](const TNoteValuesDialog& v) { return ReadWhole(v.Text(kThinField), 0, most, ticks); };
    if (d.Execute() != IDOK) return;
    ThinTicks = static_cast<Ticks>(ticks);
}

void TNoteWindow::CmdLanes(TMessage& m)
{
    if (Lanes) Lanes->Command(m.Id, -1);
}
