// The shared parts of the device interfaces (see mm/midi_device.h).
#include "mm/midi_device.h"

#include "mm/midi_message.h"

namespace mm {

MidiOut::~MidiOut() = default;
MidiIn::~MidiIn() = default;
OutputDevice::~OutputDevice() = default;
InputDevice::~InputDevice() = default;
ClickSink::~ClickSink() = default;

std::string OutputDevice::Problem() const { return {}; }

// Sends sustain off (controller 64) and then all notes off (controller 123) on each of the 16
// channels, 32 messages in all.
void MidiOut::Reset() noexcept
{
    for (std::uint8_t ch = 0; ch < 16; ++ch) {
        const std::uint8_t sustainOff[3] = {std::uint8_t(0xB0 | ch), 64, 0};
        const std::uint8_t allNotesOff[3] = {std::uint8_t(0xB0 | ch), 123, 0};
        Send(sustainOff, 3);
        Send(allNotesOff, 3);
    }
}

void MidiOut::ShortMsg(std::uint32_t packed) noexcept
{
    std::uint8_t bytes[3];
    // For example, 0x00403C90 unpacks to 90 3C 40 and sends three bytes; a packing
    // UnpackShortMessage rejects yields 0 and sends nothing.
    if (const std::size_t n = UnpackShortMessage(packed, bytes)) Send(bytes, n);
}

} // namespace mm
