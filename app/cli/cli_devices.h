#pragma once
// The device selections of the command line, numbered as the Devices menu numbers them:
// output 0 the built-in synth (when there is one), output k device k - 1; input k device k;
// monitor 0 none, monitor k output k - 1.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli_modes.h"

struct TCliDevices {
    std::uint16_t out = 0, in = 0, mon = 0;
};

/// Reads --output, --input and --monitor from args (missing ones: the menu's defaults) and
/// checks that each names a device present. Reports a problem as one line and returns the
/// exit status: 64 for a value that is not a device number, 69 for a device that is not
/// there; 0 when all is well. needInput: an input must exist (recording); otherwise an output
/// must (playing).
int CliSelectDevices(const TCliArgs& args, bool needInput, TCliDevices& chosen);
/// Reads the --clock-out options of args (any number, in order) into outputs: each must be
/// an output --devices lists, other than 0 (the built-in synth takes no clock). Reports a
/// problem as one line and returns 64; 0 when all is well.
int CliSelectClockOutputs(const TCliArgs& args, std::vector<std::uint16_t>& outputs);
/// The name of output selection n ("" when there is none).
std::string CliOutputName(std::uint16_t n);
