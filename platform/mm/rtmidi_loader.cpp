// Loading the module of ALSA and JACK ports on first use (see internal/rtmidi_module.h).
#include <dlfcn.h>

#include <string>

#include "internal/backends.h"
#include "internal/quiet.h"
#include "internal/rtmidi_module.h"

namespace mm::detail {

namespace {

// The module's path: the folder this library was loaded from (the build tree or the installed
// library folder, which hold both), never the library search path or the working folder.
std::string ModulePath()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&MakeRtMidiDevices), &info) == 0 || info.dli_fname == nullptr)
        return {};
    const std::string self = info.dli_fname;
    const std::size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash + 1) + kRtMidiModule;
}

struct Module {
    RtMidiDevicesFunction list = nullptr;
    std::string problem;
};

Module LoadOnce()
{
    Module m;
    const std::string path = ModulePath();
    if (path.empty()) {
        m.problem = std::string("the MIDI ports cannot be listed: the folder of ") + kRtMidiModule + " is not known";
        return m;
    }
    // Local: RtMidi's and JACK's symbols stay out of the global namespace. Never unloaded:
    // RtMidi's input threads and JACK's client threads may outlive a device list.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        m.problem = "the MIDI ports cannot be listed: " + path + " cannot be loaded (" +
                    (why ? why : "no reason given") + ")";
        return m;
    }
    m.list = reinterpret_cast<RtMidiDevicesFunction>(::dlsym(handle, kRtMidiEntry));
    if (m.list == nullptr)
        m.problem = "the MIDI ports cannot be listed: " + path + " lacks " + kRtMidiEntry;
    // libjack and libasound came with the module: route their messages to nowhere.
    SilenceLibraries();
    return m;
}

const Module& Loaded()
{
    // Once, and thread-safely, by the language's rules; never destroyed (see above).
    static const Module& module = *new Module(LoadOnce());
    return module;
}

} // namespace

void MakeRtMidiDevices(std::vector<std::unique_ptr<OutputDevice>>& outputs,
                       std::vector<std::unique_ptr<InputDevice>>& inputs)
{
    SilenceLibraries();
    if (const RtMidiDevicesFunction list = Loaded().list) list(&outputs, &inputs);
}

std::string RtMidiProblem() { return Loaded().problem; }

} // namespace mm::detail
