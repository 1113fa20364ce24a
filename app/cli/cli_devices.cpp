// --devices, and the checking of the device selections the other modes are given.
#include "cli/cli_devices.h"


#include <cstdio>
#include <vector>

#include "cli/cli_io.h"
#include "frame/device_menu.h"
#include "frame/device_problems.h"
#include "mm/devices.h"
#include "newres.h"

namespace {

// Builds the device menu model afresh from the platform's device list on each call. A name that
// cannot be read stays as an empty string, so position k in each list is still device k. The
// mapper is passed only when its name can be read, else null.
TDeviceMenuModel Menu()
{
    const mm::MidiDevices& devices = mm::Devices();
    std::vector<std::string> inputs, outputs;
    std::string name;
    for (int k = 0; k < devices.InputCount(); ++k)
        inputs.push_back(devices.InputName(k, name) ? name : std::string());
    for (int k = 0; k < devices.OutputCount(); ++k)
        outputs.push_back(devices.OutputName(k, name) ? name : std::string());
    std::string mapper;
    const bool hasMapper = devices.OutputName(mm::kMidiMapper, mapper);
    return BuildDeviceMenu(inputs, hasMapper ? &mapper : nullptr, outputs);
}

// Linear search for a menu command id among one group's items; false on an empty list.
bool HasItem(const std::vector<TDeviceItem>& items, int id)
{
    for (const TDeviceItem& it : items)
        if (it.id == id)
            return true;
    return false;
}

// One option's selection: the default when absent. 0, or (reported) 64 for a value that is not
// a device number, 69 for a number that names no device present.
int Pick(const TCliArgs& args, const char* option, const std::vector<TDeviceItem>& items, TDeviceGroup group,
         std::uint16_t fallback, std::uint16_t& value)
{
    const auto it = args.options.find(option);
    if (it == args.options.end()) {
        // An absent option takes the menu's default as it is, without the presence check below.
        value = fallback;
        return 0;
    }
    int n = 0;
    // CliNumber refuses signs, blanks and more than 9 digits; a number at or above
    // DEVICE_VALUES_MAX is refused here too, before it is turned into a menu command.
    if (!CliNumber(it->second, n) || n >= DEVICE_VALUES_MAX) {
        // substr(2) drops the leading dashes, so --output 9 is reported as "output 9: ...".
        CliError(std::string(option).substr(2) + " " + it->second +
                 ": not a device number (zelmora --devices lists them)");
        return cli_exit::kUsage;
    }
    // A number in range is looked up as the menu command of its group, so a device number with no
    // device present gives 69, not 64.
    if (!HasItem(items, DeviceCommand(group, std::uint16_t(n)))) {
        CliError(std::string(option).substr(2) + " " + it->second +
                 ": no such device (zelmora --devices lists them)");
        return cli_exit::kUnavailable;
    }
    value = static_cast<std::uint16_t>(n);
    return 0;
}

} // namespace

// Prints outputs, then inputs, each as its selection number and name; monitors are not listed. The
// status is CliFinishOutput's, so a failed write to standard output gives 74.
int CliDevices(const TCliArgs&)
{
    const TDeviceMenuModel m = Menu();
    for (const TDeviceItem& it : m.output)
        std::printf("output %d %s\n", int(DeviceChoiceOf(it.id)->value), it.name.c_str());
    for (const TDeviceItem& it : m.input)
        std::printf("input %d %s\n", int(DeviceChoiceOf(it.id)->value), it.name.c_str());
    // An empty list is an answer too, but a new user needs to hear why and what to do.
    if (m.output.empty() && m.input.empty())
        CliError("no MIDI devices found: " + NoDevicesReason());
    return CliFinishOutput();
}

int CliSelectDevices(const TCliArgs& args, bool needInput, TCliDevices& chosen)
{
    const TDeviceMenuModel m = Menu();
    // When recording, an empty output list is not an error here.
    if (!needInput && m.output.empty()) {
        CliError("no MIDI output device (the built-in synth needs a SoundFont and an audio output, or "
                 "ZELMORA_AUDIO_WAV)");
        return cli_exit::kUnavailable;
    }
    // The first failing option ends the checks, and chosen then holds only the values picked
    // before it.
    if (const int status = Pick(args, "--output", m.output, TDeviceGroup::Output, m.defaultOut, chosen.out))
        return status;
    if (const int status = Pick(args, "--monitor", m.monitor, TDeviceGroup::Monitor, m.deviceMon, chosen.mon))
        return status;
    if (!needInput)
        return 0;
    if (m.input.empty()) {
        CliError("no MIDI input device (zelmora --devices lists them)");
        return cli_exit::kUnavailable;
    }
    return Pick(args, "--input", m.input, TDeviceGroup::Input, m.deviceInp, chosen.in);
}

int CliSelectClockOutputs(const TCliArgs& args, std::vector<std::uint16_t>& outputs)
{
    // On a failure, outputs keeps the values accepted before the bad one. Every failure here
    // returns 64, even a missing device (unlike Pick), and duplicates are kept.
    outputs.clear();
    const auto it = args.repeated.find("--clock-out");
    if (it == args.repeated.end())
        return 0;
    // The menu is built only when --clock-out was given.
    const TDeviceMenuModel m = Menu();
    for (const std::string& value : it->second) {
        int n = 0;
        if (!CliNumber(value, n) || n >= DEVICE_VALUES_MAX) {
            CliError("clock-out " + value + ": not a device number (zelmora --devices lists them)");
            return cli_exit::kUsage;
        }
        if (n == 0) {
            CliError("clock-out 0: the built-in synth takes no MIDI clock; give an output numbered from 1 "
                     "(zelmora --devices lists them)");
            return cli_exit::kUsage;
        }
        if (!HasItem(m.output, DeviceCommand(TDeviceGroup::Output, std::uint16_t(n)))) {
            CliError("clock-out " + value + ": no such output (zelmora --devices lists them)");
            return cli_exit::kUsage;
        }
        outputs.push_back(static_cast<std::uint16_t>(n));
    }
    return 0;
}

std::string CliOutputName(std::uint16_t n)
{
    std::string name;
    // Selection n names device n - 1, so selection 3 is device 2. The result is empty when
    // OutputName reports no name.
    return mm::Devices().OutputName(int(n) - 1, name) ? name : std::string();
}
