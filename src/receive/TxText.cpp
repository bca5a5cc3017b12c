#include "receive/TxText.h"

#include "receive/Cp1252.h"
#include "settings/Global.h"

std::string EnterKeyBytes() {
    const std::string& Choice = Settings[siEnterKeySends].StrValue;
    if (SameTextIgnoringCase(Choice, "LF")) return "\n";
    if (SameTextIgnoringCase(Choice, "CR LF")) return "\r\n";
    return "\r";
}

std::string TxKeysOfText(std::u16string_view Text) {
    std::string Keys;
    Keys.reserve(Text.size());
    for (size_t I = 0; I < Text.size(); ++I) {
        const char16_t C = Text[I];
        if (C == u'\r' || C == u'\n') {
            if (C == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n') ++I;
            Keys += '\n';
            continue;
        }
        // A surrogate is half of a character beyond the page.
        if (C >= 0xD800 && C <= 0xDFFF) continue;
        const std::optional<uint8_t> Byte = RxCharToByte(C);
        if (Byte && *Byte != 0) Keys += static_cast<char>(*Byte);
    }
    return Keys;
}

std::string TxBytesOfKeys(std::string_view Keys) {
    const std::string Enter = EnterKeyBytes();
    std::string Bytes;
    Bytes.reserve(Keys.size());
    for (const char Key : Keys) {
        if (Key == '\n')
            Bytes += Enter;
        else
            Bytes += Key;
    }
    return Bytes;
}

TTypedBytes TxBytesOfTyped(std::u16string_view Text) {
    TTypedBytes Typed;
    for (size_t I = 0; I < Text.size(); ++I) {
        char32_t C = Text[I];
        if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 &&
            Text[I + 1] <= 0xDFFF)
            C = 0x10000 + ((C - 0xD800) << 10) + (Text[++I] - 0xDC00);
        if (C < 32 || C == 127) continue;
        // A lone surrogate, like any character beyond the page, has no byte.
        const std::optional<uint8_t> Byte =
            C >= 0xD800 && C <= 0xDFFF ? std::nullopt : RxCharToByte(C);
        if (Byte)
            Typed.Bytes += static_cast<char>(*Byte);
        else
            Typed.Unsendable = true;
    }
    return Typed;
}
