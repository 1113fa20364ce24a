#include "frame/device_menu.h"

#include "newres.h"

TDeviceMenuModel BuildDeviceMenu(const std::vector<std::string>& inputs, const std::string* mapperName,
                                 const std::vector<std::string>& outputs)
{
    TDeviceMenuModel m;
    for (size_t k = 0; k < inputs.size(); ++k) m.input.push_back({CM_DEVINP + int(k), inputs[k]});
    m.deviceInp = static_cast<std::uint16_t>(int(inputs.size()) - 1);
    m.monitor.push_back({CM_DEVMON, "&None"});
    if (mapperName) {
        m.monitor.push_back({CM_DEVMON + 1, *mapperName});
        m.output.push_back({CM_DEVOUT, *mapperName});
        m.defaultOut = 0;
    } else {
        m.defaultOut = 1;
    }
    for (size_t k = 0; k < outputs.size(); ++k) {
        m.monitor.push_back({CM_DEVMON + 2 + int(k), outputs[k]});
        m.output.push_back({CM_DEVOUT + 1 + int(k), outputs[k]});
    }
    m.deviceMon = 0;
    return m;
}
