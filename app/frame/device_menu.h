#pragma once
// The Devices menu as data: which items the Input, Monitor and Output pop-ups hold (command id
// and name) and the selections chosen at start. Free of any window. Any thread.
#include <cstdint>
#include <string>
#include <vector>

struct TDeviceItem {
    int id = 0;
    std::string name;
    friend bool operator==(const TDeviceItem&, const TDeviceItem&) = default;
};

struct TDeviceMenuModel {
    std::vector<TDeviceItem> input, monitor, output;
    std::uint16_t deviceInp = 0;   ///< the last input; 0xFFFF without inputs
    std::uint16_t deviceMon = 0;   ///< none
    std::uint16_t defaultOut = 0;  ///< 0 with a mapper, else 1
};

/// Builds the pop-ups: inputs k as 800 + k; monitor "&None" as 810, the mapper (when there is
/// one) as 811, output k as 812 + k; output the mapper as 820, output k as 821 + k.
TDeviceMenuModel BuildDeviceMenu(const std::vector<std::string>& inputs, const std::string* mapperName,
                                 const std::vector<std::string>& outputs);

/// The command id of a selection in a group (base 800, 810 or 820).
inline int DeviceCommand(int base, std::uint16_t selection) { return base + selection; }
