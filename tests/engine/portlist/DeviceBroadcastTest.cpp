#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ports/DeviceBroadcast.h"

namespace {

using namespace std::string_literals;

void PutWord(std::vector<uint8_t>& Bytes, size_t Offset, uint32_t Value) {
    for (int I = 0; I < 4; ++I) Bytes[Offset + I] = static_cast<uint8_t>(Value >> (8 * I));
}

// A broadcast record as the system sends it: the header, then Name's bytes; Size is what
// the header claims, the whole record when 0.
std::vector<uint8_t> Record(uint32_t Type, const std::vector<uint8_t>& Name, uint32_t Size = 0) {
    std::vector<uint8_t> Bytes(BroadcastHeaderSize + Name.size());
    std::copy(Name.begin(), Name.end(), Bytes.begin() + BroadcastHeaderSize);
    PutWord(Bytes, 0, Size ? Size : static_cast<uint32_t>(Bytes.size()));
    PutWord(Bytes, 4, Type);
    PutWord(Bytes, 8, 0xdeadbeef);  // reserved: never read
    return Bytes;
}

std::vector<uint8_t> Ascii(const std::string& Text) {
    std::vector<uint8_t> Bytes(Text.begin(), Text.end());
    Bytes.push_back(0);
    return Bytes;
}

std::vector<uint8_t> Utf16(const std::u16string& Text) {
    std::vector<uint8_t> Bytes;
    for (char16_t C : Text) {
        Bytes.push_back(static_cast<uint8_t>(C));
        Bytes.push_back(static_cast<uint8_t>(C >> 8));
    }
    Bytes.push_back(0);
    Bytes.push_back(0);
    return Bytes;
}

struct TNameCase {
    const char* What;
    std::vector<uint8_t> Record;
    std::optional<std::string> Name;
};

TEST(PortNameOfBroadcast, ReadsPortNamesAndIgnoresEverythingElse) {
    const std::vector<uint8_t> Com5NoNul = {'C', 'O', 'M', '5'};
    const TNameCase Cases[] = {
        {"8-bit name", Record(DbtDevTypPort, Ascii("COM5")), "COM5"},
        {"UTF-16 name", Record(DbtDevTypPort, Utf16(u"COM12")), "COM12"},
        {"lower case counts", Record(DbtDevTypPort, Ascii("com7")), "com7"},
        {"mixed case", Record(DbtDevTypPort, Utf16(u"cOm3")), "cOm3"},
        {"printer port", Record(DbtDevTypPort, Ascii("LPT1")), std::nullopt},
        {"printer port in UTF-16", Record(DbtDevTypPort, Utf16(u"LPT1")), std::nullopt},
        {"device interface", Record(5, Ascii("COM5")), std::nullopt},
        {"volume", Record(2, Ascii("COM5")), std::nullopt},
        {"only COM", Record(DbtDevTypPort, Ascii("COM")), std::nullopt},
        {"no digit after COM", Record(DbtDevTypPort, Ascii("COMX1")), std::nullopt},
        {"empty name", Record(DbtDevTypPort, Ascii("")), std::nullopt},
        {"no name at all", Record(DbtDevTypPort, {}), std::nullopt},
        {"stops at the NUL", Record(DbtDevTypPort, Ascii("COM4\0junk"s)), "COM4"},
        {"anything after the digit", Record(DbtDevTypPort, Ascii("COM9 (USB)")), "COM9 (USB)"},
        {"high bytes of UTF-16 dropped", Record(DbtDevTypPort, Utf16(u"COM8\u0141")), "COM8A"},
        // The size in the header bounds the name, NUL or not.
        {"name without NUL ends with the record", Record(DbtDevTypPort, Com5NoNul), "COM5"},
        {"size cuts the name short", Record(DbtDevTypPort, Ascii("COM5"), 15), std::nullopt},
        {"size cuts a UTF-16 name short", Record(DbtDevTypPort, Utf16(u"COM5"), 18), std::nullopt},
        {"size cuts after the digit", Record(DbtDevTypPort, Ascii("COM56"), 16), "COM5"},
        {"size below the header", Record(DbtDevTypPort, Ascii("COM5"), 8), std::nullopt},
        // A header that claims more than there is reads only what is there.
        {"size beyond the bytes", Record(DbtDevTypPort, Com5NoNul, 4096), "COM5"},
    };
    for (const TNameCase& C : Cases) EXPECT_EQ(PortNameOfBroadcast(C.Record), C.Name) << C.What;

    const auto Whole = Record(DbtDevTypPort, Ascii("COM5"));
    EXPECT_EQ(PortNameOfBroadcast(std::span(Whole).first(8)), std::nullopt)
        << "shorter than a header";
}

TEST(PortChangeOf, ArrivalAndCompletedRemovalOnly) {
    const auto Com5 = Record(DbtDevTypPort, Ascii("COM5"));
    auto Arrived = PortChangeOf(DbtDeviceArrival, Com5);
    ASSERT_TRUE(Arrived);
    EXPECT_EQ(Arrived->Kind, 0);
    EXPECT_EQ(Arrived->Name, "COM5");
    auto Removed = PortChangeOf(DbtDeviceRemoveComplete, Com5);
    ASSERT_TRUE(Removed);
    EXPECT_EQ(Removed->Kind, 1);
    EXPECT_EQ(Removed->Name, "COM5");

    // Query remove, remove pending, a device-node change: passed on untouched.
    for (uint32_t Event : {0x8001u, 0x8003u, 0x0007u})
        EXPECT_FALSE(PortChangeOf(Event, Com5)) << std::hex << Event;
    EXPECT_FALSE(PortChangeOf(DbtDeviceArrival, Record(DbtDevTypPort, Ascii("LPT1"))));
    EXPECT_FALSE(PortChangeOf(DbtDeviceRemoveComplete, Record(5, Ascii("COM5"))));
}

TEST(BroadcastRecordAt, SpansTheSizeTheHeaderGives) {
    auto Bytes = Record(DbtDevTypPort, Utf16(u"COM3"));
    Bytes.resize(Bytes.size() + 32, 0xff);  // memory past the record is not part of it
    auto Span = BroadcastRecordAt(Bytes.data());
    EXPECT_EQ(Span.data(), Bytes.data());
    EXPECT_EQ(Span.size(), BroadcastHeaderSize + 10);
    EXPECT_EQ(PortNameOfBroadcast(Span), "COM3");
    EXPECT_TRUE(BroadcastRecordAt(nullptr).empty());
}

}  // namespace
