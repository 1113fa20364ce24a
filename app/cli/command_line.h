#pragma once
// The command-line modes without a window (--listing, --convert, --devices, --play, --record,
// --render). Program thread.

/// True when the arguments ask for a command-line mode (the first argument starts with "--").
bool IsCommandLineMode(int argc, char** argv);
/// Runs the mode and returns the program's exit status.
int RunCommandLineMode(int argc, char** argv);
