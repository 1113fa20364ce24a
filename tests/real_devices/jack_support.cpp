/*
 * Starts and queries programs against a named JACK server. JackEnv builds the environment each
 * child gets, StartJackd launches a dummy-backend jackd and polls Ports until the server lists
 * ports, and DeviceNumber parses a program's --devices listing.
 */
#include "jack_support.h"

#include <cstdio>
#include <sstream>

#include "child_process.h"

namespace rdtest {

std::vector<std::string> JackEnv(const std::string& server)
{
    return {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_START_SERVER=1", "JACK_NO_AUDIO_RESERVATION=1",
            "ZELMORA_SOUNDFONT=/nonexistent/zelmora.sf2", "ZELMORA_MIDI_CAPTURE=", "ZELMORA_MIDI_REPLAY=",
            "ZELMORA_MIDI_LOOPBACK=", "ZELMORA_AUDIO_WAV="};
}

Child* StartJackd(const std::string& server, int period, const std::string& log, std::string& problem)
{
    auto* jackd = new Child({"jackd", "-n", server, "-d", "dummy", "-r", "48000", "-p", std::to_string(period)},
                            JackEnv(server), log, log);
    // This waits until jackd either exits or lists ports; the final Running check turns an early
    // exit into failure.
    if (!jackd->Started() || !WaitFor([&] { return !jackd->Running() || !Ports(server).empty(); }, 20) ||
        !jackd->Running()) {
        // The reason carries at most the first 300 characters of the server's log.
        problem = "jackd cannot start here (" + ReadFile(log).substr(0, 300) + ")";
        delete jackd;
        return nullptr;
    }
    return jackd;
}

std::string Ports(const std::string& server)
{
    const std::string out = TempPath("jack_ports.txt");
    // jack_lsp's output goes to a temporary file, which is removed; a nonzero exit status gives
    // "".
    const int status = Run({"jack_lsp"}, JackEnv(server), out, 20);
    std::string ports = status == 0 ? ReadFile(out) : "";
    std::remove(out.c_str());
    return ports;
}

int DeviceNumber(const std::string& program, const std::vector<std::string>& env, const std::string& kind,
                 const std::string& name)
{
    const std::string out = TempPath("jack_devices.txt");
    Run({program, "--devices"}, env, out, 60);
    std::istringstream lines(ReadFile(out));
    std::remove(out.c_str());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string k, rest;
        int n = -1;
        // Each line is read as kind, number and then the rest as the name, so "output 2
        // midi-monitor:input" yields 2 when kind and name match.
        words >> k >> n;
        std::getline(words >> std::ws, rest);
        if (k == kind && rest == name)
            return n;
    }
    // This is also the result when the program prints nothing.
    return -1;
}

} // namespace rdtest
