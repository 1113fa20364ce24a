#pragma once
// What the JACK tests share: the environment of the programs they start against their own
// server, waiting on a condition, the server's ports and zelmora's device numbers.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace rdtest {

/// The environment every program of a test runs in against the JACK server `server` (never
/// starting one of its own, and no other device of zelmora's test kinds).
std::vector<std::string> JackEnv(const std::string& server);

/// Waits until check() holds, at most seconds; false when it did not.
template <class Check>
bool WaitFor(Check check, double seconds)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!check()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class Child;

/// Starts `jackd -d dummy` as server `server` at 48 kHz with periods of `period` frames, its
/// output in log, and waits until it lists its ports. The server, or nullptr with the reason
/// in problem when it cannot start here.
Child* StartJackd(const std::string& server, int period, const std::string& log, std::string& problem);

/// The JACK ports the server lists ("" when jack_lsp fails).
std::string Ports(const std::string& server);

/// The number `program --devices` gives the device called name (kind "output" or "input"),
/// run in env; -1 if none.
int DeviceNumber(const std::string& program, const std::vector<std::string>& env, const std::string& kind,
                 const std::string& name);

} // namespace rdtest
