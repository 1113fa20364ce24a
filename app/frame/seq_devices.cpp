// TSeqWindow: the Devices menu built from the devices present, and the device commands.
// User-interface thread.
#include "frame/device_menu.h"
#include "mm/devices.h"
#include "newres.h"
#include "frame/seq.h"

namespace {
TMenu Popup(const std::vector<TDeviceItem>& items)
{
    TMenu m = TMenu::CreatePopup();
    for (const TDeviceItem& it : items) m.AppendItem(it.id, it.name);
    return m;
}
}  // namespace

std::uint16_t TSeqWindow::AddDeviceToMenu(int numInpDevs, int numOutDevs)
{
    const mm::MidiDevices& devices = mm::Devices();
    std::vector<std::string> inputs, outputs;
    std::string name;
    for (int k = 0; k < numInpDevs; ++k) inputs.push_back(devices.InputName(k, name) ? name : std::string());
    for (int k = 0; k < numOutDevs; ++k) outputs.push_back(devices.OutputName(k, name) ? name : std::string());
    std::string mapper;
    const bool hasMapper = devices.OutputName(mm::kMidiMapper, mapper);
    const TDeviceMenuModel model = BuildDeviceMenu(inputs, hasMapper ? &mapper : nullptr, outputs);

    // Replaced last pop-up first, so that an id of a new pop-up never hides a bar item.
    TMenu bar = GetMenu();
    TMenu out = Popup(model.output);
    if (!model.output.empty()) out.CheckPosition(0, true);
    bar.ReplaceWithPopup(CM_DEVOUT, out, "&Output");
    TMenu mon = Popup(model.monitor);
    mon.CheckPosition(0, true);
    wDeviceMon = model.deviceMon;
    bar.ReplaceWithPopup(CM_DEVMON, mon, "&Monitor");
    TMenu inp = Popup(model.input);
    wDeviceInp = model.deviceInp;
    if (!model.input.empty()) inp.CheckPosition(int(model.input.size()) - 1, true);
    bar.ReplaceWithPopup(CM_DEVINP, inp, "&Input");
    wDefaultOut = model.defaultOut;
    return wDefaultOut;
}

void TSeqWindow::SelectDevice(int group, std::uint16_t value)
{
    static constexpr int kBase[] = {CM_DEVINP, CM_DEVMON, CM_DEVOUT};
    std::uint16_t* selection[] = {&wDeviceInp, &wDeviceMon, &wDeviceOut};
    TMenu bar = GetMenu();
    bar.CheckCommand(DeviceCommand(kBase[group], *selection[group]), false);
    *selection[group] = value;
    bar.CheckCommand(DeviceCommand(kBase[group], value), true);
}
