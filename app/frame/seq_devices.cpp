// TSeqWindow: the Devices menu built from the devices present, and the device commands.
// User-interface thread.
#include "frame/device_menu.h"
#include "mm/devices.h"
#include "mm/keyboard_input.h"
#include "newres.h"
#include "frame/seq.h"

namespace {
// An empty pop-up says why it is empty, in a greyed item that no command reaches.
TMenu Popup(const std::vector<TDeviceItem>& items, const char* whenEmpty)
{
    TMenu m = TMenu::CreatePopup();
    for (const TDeviceItem& it : items) m.AppendItem(it.id, it.name);
    if (items.empty()) {
        m.AppendItem(0, whenEmpty);
        m.EnablePosition(0, false);
    }
    return m;
}

const char* const kNoInputItem = "(no MIDI input found)";
const char* const kNoOutputItem = "(no MIDI output found)";
}  // namespace

std::uint16_t TSeqWindow::AddDeviceToMenu(int numInpDevs, int numOutDevs)
{
    const mm::MidiDevices& devices = mm::Devices();
    std::vector<std::string> inputs, outputs;
    std::string name;
    // The computer keyboard's input is the last of the list; it is shown after the ports.
    const bool keyboard = numInpDevs > 0 && devices.InputName(numInpDevs - 1, name) && name == mm::kComputerKeyboardName;
    const int ports = keyboard ? numInpDevs - 1 : numInpDevs;
    for (int k = 0; k < ports; ++k) inputs.push_back(devices.InputName(k, name) ? name : std::string());
    const std::string keyboardName = mm::kComputerKeyboardName;
    for (int k = 0; k < numOutDevs; ++k) outputs.push_back(devices.OutputName(k, name) ? name : std::string());
    std::string mapper;
    const bool hasMapper = devices.OutputName(mm::kMidiMapper, mapper);
    const TDeviceMenuModel model = BuildDeviceMenu(inputs, hasMapper ? &mapper : nullptr, outputs, keyboard ? &keyboardName : nullptr);

    // Replaced last pop-up first, so that an id of a new pop-up never hides a bar item.
    TMenu bar = GetMenu();
    TMenu out = Popup(model.output, kNoOutputItem);
    if (!model.output.empty()) out.CheckPosition(0, true);
    bar.ReplaceWithPopup(CM_DEVOUT, out, "&Output");
    TMenu mon = Popup(model.monitor, kNoOutputItem);
    mon.CheckPosition(0, true);
    wDeviceMon = model.deviceMon;
    bar.ReplaceWithPopup(CM_DEVMON, mon, "&Monitor");
    TMenu inp = Popup(model.input, kNoInputItem);
    wDeviceInp = model.deviceInp;
    if (!model.input.empty()) inp.CheckPosition(int(model.input.size()) - 1, true);
    if (model.keyboard.id != 0) inp.AppendItem(model.keyboard.id, model.keyboard.name);
    keyboardInput_ = model.keyboard.id != 0 ? static_cast<int>(inputs.size()) : -1;
    bar.ReplaceWithPopup(CM_DEVINP, inp, "&Input");
    hasOutput_ = !model.output.empty();
    hasInput_ = !model.input.empty();
    wDefaultOut = model.defaultOut;
    return wDefaultOut;
}

void TSeqWindow::CmdDevice(TMessage& m)
{
    if (const std::optional<TDeviceChoice> c = DeviceChoiceOf(m.Id)) {
        SelectDevice(c->group, c->value);
        SaveSettings();
    }
}

void TSeqWindow::SelectDevice(TDeviceGroup group, std::uint16_t value)
{
    std::uint16_t* selection[] = {&wDeviceInp, &wDeviceMon, &wDeviceOut};
    std::uint16_t& current = *selection[static_cast<int>(group)];
    TMenu bar = GetMenu();
    bar.CheckCommand(DeviceCommand(group, current), false);
    current = value;
    bar.CheckCommand(DeviceCommand(group, value), true);
    // Keys held on the computer keyboard end when it stops being the input.
    if (group == TDeviceGroup::Input && !KeyboardChosen()) ReleaseKeyboard();
}
