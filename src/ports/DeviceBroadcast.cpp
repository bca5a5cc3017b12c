#include "ports/DeviceBroadcast.h"

#include <algorithm>
#include <utility>

namespace {

uint32_t Word(std::span<const uint8_t> Bytes, size_t Offset) {
    return uint32_t(Bytes[Offset]) | uint32_t(Bytes[Offset + 1]) << 8 |
           uint32_t(Bytes[Offset + 2]) << 16 | uint32_t(Bytes[Offset + 3]) << 24;
}

char Lower(uint8_t C) {
    return static_cast<char>(C >= 'A' && C <= 'Z' ? C + ('a' - 'A') : C);
}

bool IsPortName(const std::string& Name) {
    return Name.size() > 3 && Lower(Name[0]) == 'c' && Lower(Name[1]) == 'o' &&
           Lower(Name[2]) == 'm' && Name[3] >= '0' && Name[3] <= '9';
}

}  // namespace

std::optional<std::string> PortNameOfBroadcast(std::span<const uint8_t> Record) {
    if (Record.size() < BroadcastHeaderSize) return std::nullopt;
    const uint32_t Size = Word(Record, 0);
    if (Size < BroadcastHeaderSize || Word(Record, 4) != DbtDevTypPort) return std::nullopt;
    const auto Text = Record.subspan(BroadcastHeaderSize)
                          .first(std::min<size_t>(Size, Record.size()) - BroadcastHeaderSize);

    // A second byte of 0 means UTF-16: one character in every two bytes.
    const size_t Step = Text.size() > 1 && Text[1] == 0 ? 2 : 1;
    std::string Name;
    for (size_t I = 0; I < Text.size() && Text[I] != 0; I += Step)
        Name += static_cast<char>(Text[I]);
    if (!IsPortName(Name)) return std::nullopt;
    return Name;
}

std::optional<TPortChange> PortChangeOf(uint32_t Event, std::span<const uint8_t> Record) {
    if (Event != DbtDeviceArrival && Event != DbtDeviceRemoveComplete) return std::nullopt;
    auto Name = PortNameOfBroadcast(Record);
    if (!Name) return std::nullopt;
    return TPortChange{Event == DbtDeviceArrival ? 0 : 1, std::move(*Name)};
}

std::span<const uint8_t> BroadcastRecordAt(const void* Record) {
    if (!Record) return {};
    const auto* Bytes = static_cast<const uint8_t*>(Record);
    return {Bytes, Word({Bytes, 4}, 0)};
}
