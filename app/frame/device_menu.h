#pragma once
// The Devices menu as data: which items the Input, Monitor and Output pop-ups hold (command id
// and name), the selections chosen at start, and the mapping between a group's selection
// values and the command ids of its items. Free of any window. Any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The three device selections of the Devices menu.
enum class TDeviceGroup : int {
    Input = 0,    ///< wDeviceInp: input k is value k
    Monitor = 1,  ///< wDeviceMon: 0 none, 1 the mapper, output k is k + 2
    Output = 2,   ///< wDeviceOut: 0 the mapper, output k is k + 1
};

struct TDeviceItem {
    int id = 0;
    std::string name;
    friend bool operator==(const TDeviceItem&, const TDeviceItem&) = default;
};

struct TDeviceMenuModel {
    std::vector<TDeviceItem> input, monitor, output;
    /// The computer keyboard's input item, after the ports (id 0: none); never the default.
    TDeviceItem keyboard;
    std::uint16_t deviceInp = 0;   ///< the last input; 0xFFFF without inputs
    std::uint16_t deviceMon = 0;   ///< none
    std::uint16_t defaultOut = 0;  ///< 0 with a mapper, else 1
};

/// Builds the pop-ups: input k, monitor value v and output value v each get the command of
/// their value in their group (DeviceCommand): "&None" is monitor 0, the mapper (when there is
/// one) monitor 1 and output 0, output device k monitor k + 2 and output k + 1. Devices whose
/// value would reach DEVICE_VALUES_MAX are left out. A keyboardName (the computer keyboard's
/// input, the last input of the list) becomes the keyboard item, input inputs.size().
TDeviceMenuModel BuildDeviceMenu(const std::vector<std::string>& inputs, const std::string* mapperName,
                                 const std::vector<std::string>& outputs, const std::string* keyboardName = nullptr);

/// The first command id of a group (800, 810 or 820).
int DeviceBase(TDeviceGroup group);
/// The command id of a selection value in a group: base + value for the first values, the
/// group's second range after them; no two values of any groups share an id.
int DeviceCommand(TDeviceGroup group, std::uint16_t value);

/// A device command taken apart.
struct TDeviceChoice {
    TDeviceGroup group;
    std::uint16_t value;
};
/// The group and value of a device command id; nothing when id is none of them.
std::optional<TDeviceChoice> DeviceChoiceOf(int id);
