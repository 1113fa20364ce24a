// TSeqWindow: Devices > Send Clock, the outputs that get MIDI clock while the song plays (kept
// in the settings by name), and handing them to the song before each play. User-interface
// thread.
#include <algorithm>
#include <cstdio>

#include "frame/device_problems.h"
#include "frame/seq.h"
#include "mm/devices.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/provider.h"

namespace {
// An output's name by its index, or "" when the devices give none. Settings.clockOut keeps outputs
// by this name, not by index.
std::string OutputDeviceName(int id)
{
    std::string name;
    return mm::Devices().OutputName(id, name) ? name : std::string();
}
}  // namespace

void TSeqWindow::AddClockOutMenu()
{
    TMenu dev = GetMenu().GetSubMenu(MENU_DEVICES);
    if (dev.IsNull()) return;
    TMenu clock = TMenu::CreatePopup();
    // At most CLOCK_OUT_ITEMS outputs get an item, and output k gets the command CM_CLOCKOUT + k.
    // CmdClockOut checks against the same bound.
    const int outputs = std::min(mm::Devices().OutputCount(), CLOCK_OUT_ITEMS);
    for (int k = 0; k < outputs; ++k) clock.AppendItem(CM_CLOCKOUT + k, OutputDeviceName(k));
    // With no outputs the pop-up holds one greyed item with id 0, so it says why it is empty.
    if (outputs == 0) {
        clock.AppendItem(0, "(no MIDI output found)");
        clock.EnablePosition(0, false);
    }
    dev.AppendPopup(clock, "Send &Clock");
}

void TSeqWindow::ShowClockOutputs()
{
    TMenu bar = GetMenu();
    const int outputs = std::min(mm::Devices().OutputCount(), CLOCK_OUT_ITEMS);
    for (int k = 0; k < outputs; ++k) {
        const std::string name = OutputDeviceName(k);
        // An item is checked exactly when its output's current name is among the chosen names.
        bar.CheckCommand(CM_CLOCKOUT + k, std::find(Settings.clockOut.begin(), Settings.clockOut.end(), name) != Settings.clockOut.end());
    }
}

void TSeqWindow::CmdClockOut(TMessage& m)
{
    // The output index comes back from the command id. An id outside the listed items is ignored.
    const int k = m.Id - CM_CLOCKOUT;
    if (k < 0 || k >= std::min(mm::Devices().OutputCount(), CLOCK_OUT_ITEMS)) return;
    const std::string name = OutputDeviceName(k);
    auto& chosen = Settings.clockOut;
    const auto it = std::find(chosen.begin(), chosen.end(), name);
    // A chosen name is removed and an unchosen one appended, so one click toggles the output.
    if (it != chosen.end()) chosen.erase(it);
    else chosen.push_back(name);
    ShowClockOutputs();
    SaveSettings();
}

void TSeqWindow::GiveClockOutputs()
{
    if (!spSong) return;
    std::vector<std::uint16_t> outputs;
    for (const std::string& name : Settings.clockOut) {
        const int id = mm::Devices().FindOutput(name);
        // A port of the settings that is not here now (a device unplugged) gets no clock.
        if (id >= 0 && id + 1 < DEVICE_VALUES_MAX && int(outputs.size()) < TSong::kMaxClockOuts)
            outputs.push_back(static_cast<std::uint16_t>(id + 1));
    }
    // Each value is the output index plus one, so index 0 goes to the song as 1. The song gets the
    // list even when it is empty, which means no clock.
    spSong->SetClockOutputs(outputs.data(), int(outputs.size()));
}

void TSeqWindow::TellClockOutFailed()
{
    if (!spSong) return;
    // A nonzero value names the output that did not open; zero means every clock output opened and
    // nothing is shown.
    if (const std::uint16_t failed = spSong->GetClockOutFailed()) {
        // The sentence keeps OutputDoesNotOpen's text from its seventh character on, following
        // "clock output".
        const std::string text = "MIDI clock cannot be sent: clock output" + OutputDoesNotOpen(failed, spSong->GetClockOutError()).substr(6) +
                                 ". The song plays without it there.";
        ShowMessageBox(this, text.c_str(), "Send Clock", MB_OK | MB_ICONEXCLAMATION);
    }
}
