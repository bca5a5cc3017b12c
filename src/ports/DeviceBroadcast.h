#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Reading the record that comes with a device-change message, kept apart from the window
// that receives it so that both platforms can test it.
//
// Layout of a port broadcast record, all fields 32-bit little-endian words:
//   0  size of the whole record in bytes
//   4  device type (3 for a port; device interfaces and others have their own numbers)
//   8  reserved
//  12  the port's name, 8-bit or UTF-16, up to a NUL or the end of the record

constexpr uint32_t DbtDeviceArrival = 0x8000;
constexpr uint32_t DbtDeviceRemoveComplete = 0x8004;
constexpr uint32_t DbtDevTypPort = 3;
constexpr size_t BroadcastHeaderSize = 12;

// A port that came or went, as PortMetrics.DeviceChanged takes it.
struct TPortChange {
    int Kind = 0;      // 0 arrived, 1 removed
    std::string Name;  // as the record gives it, "COM5" or "com7"
};

// The port name in Record when it is a port record whose name is "COM" in any case and a
// digit, then anything. Record holds the bytes that may be read; the size in its header
// limits them further. A name in UTF-16 gives the low byte of each character.
std::optional<std::string> PortNameOfBroadcast(std::span<const uint8_t> Record);

// The port change that a device-change message announces: Event is the message's event
// (only an arrival or a completed removal counts), Record its broadcast record.
std::optional<TPortChange> PortChangeOf(uint32_t Event, std::span<const uint8_t> Record);

// The bytes of the record at Record as its header counts them, for the message handler
// that gets only its address; empty for a null address.
std::span<const uint8_t> BroadcastRecordAt(const void* Record);
