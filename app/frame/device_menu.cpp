/*
 * Maps the device menus' command ids to (group, value) pairs and back, and builds the three menus'
 * item lists. Each group has two id ranges: values below DEVICE_FIRST_VALUES sit at kFirst plus
 * the value, and the rest at kMore plus the value; DeviceChoiceOf inverts both. BuildDeviceMenu
 * numbers inputs from 0, with the computer keyboard after them. The monitor menu has None at 0,
 * the mapper at 1 and outputs from 2; the output menu has the mapper at 0 and outputs from 1.
 */
#include "frame/device_menu.h"

#include "newres.h"

namespace {
// These arrays are indexed by the group's integer value, so their order must follow
// TDeviceGroup's.
constexpr int kFirst[] = {CM_DEVINP, CM_DEVMON, CM_DEVOUT};
constexpr int kMore[] = {CM_DEVINP_MORE, CM_DEVMON_MORE, CM_DEVOUT_MORE};
constexpr TDeviceGroup kGroups[] = {TDeviceGroup::Input, TDeviceGroup::Monitor, TDeviceGroup::Output};

void Add(std::vector<TDeviceItem>& items, TDeviceGroup group, int value, const std::string& name)
{
    // Values at or past DEVICE_VALUES_MAX have no command and are left out.
    if (value < DEVICE_VALUES_MAX) items.push_back({DeviceCommand(group, static_cast<std::uint16_t>(value)), name});
}
}  // namespace

int DeviceBase(TDeviceGroup group) { return kFirst[static_cast<int>(group)]; }

int DeviceCommand(TDeviceGroup group, std::uint16_t value)
{
    const int g = static_cast<int>(group);
    // For example, output value 2 is CM_DEVOUT + 2, while a value at DEVICE_FIRST_VALUES or above
    // is CM_DEVOUT_MORE + value.
    return (value < DEVICE_FIRST_VALUES ? kFirst[g] : kMore[g]) + value;
}

std::optional<TDeviceChoice> DeviceChoiceOf(int id)
{
    for (TDeviceGroup group : kGroups) {
        const int g = static_cast<int>(group);
        if (id >= kFirst[g] && id < kFirst[g] + DEVICE_FIRST_VALUES)
            return TDeviceChoice{group, static_cast<std::uint16_t>(id - kFirst[g])};
        // The second range starts at kMore + DEVICE_FIRST_VALUES, because DeviceCommand adds the
        // whole value to kMore.
        if (id >= kMore[g] + DEVICE_FIRST_VALUES && id < kMore[g] + DEVICE_VALUES_MAX)
            return TDeviceChoice{group, static_cast<std::uint16_t>(id - kMore[g])};
    }
    return std::nullopt;
}

TDeviceMenuModel BuildDeviceMenu(const std::vector<std::string>& inputs, const std::string* mapperName,
                                 const std::vector<std::string>& outputs, const std::string* keyboardName)
{
    TDeviceMenuModel m;
    for (size_t k = 0; k < inputs.size(); ++k) Add(m.input, TDeviceGroup::Input, int(k), inputs[k]);
    // The last input item is the one chosen.
    m.deviceInp = static_cast<std::uint16_t>(int(m.input.size()) - 1);
    // The keyboard takes the next input value after the devices, and only while that value is
    // still below DEVICE_VALUES_MAX.
    if (keyboardName && inputs.size() < static_cast<size_t>(DEVICE_VALUES_MAX))
        m.keyboard = {DeviceCommand(TDeviceGroup::Input, static_cast<std::uint16_t>(inputs.size())), *keyboardName};
    Add(m.monitor, TDeviceGroup::Monitor, 0, "&None");
    if (mapperName) {
        Add(m.monitor, TDeviceGroup::Monitor, 1, *mapperName);
        Add(m.output, TDeviceGroup::Output, 0, *mapperName);
        // The default output is the mapper at 0 when there is one, and otherwise the first device
        // at 1.
        m.defaultOut = 0;
    } else {
        m.defaultOut = 1;
    }
    for (size_t k = 0; k < outputs.size(); ++k) {
        Add(m.monitor, TDeviceGroup::Monitor, int(k) + 2, outputs[k]);
        Add(m.output, TDeviceGroup::Output, int(k) + 1, outputs[k]);
    }
    m.deviceMon = 0;
    return m;
}
