#pragma once
#include <string>
#include <string_view>

// What the terminal sends for typed and pasted text.

// What the Enter key sends, by the setting EnterKeySends: "CR" (13), "LF" (10) or "CR LF"
// (13 10), in any letter case; any other value sends CR, as the key did before the choice.
std::string EnterKeyBytes();

// Text as the keys would type it: every line end (LF, CR LF or a lone CR) becomes one '\n',
// which stands for Enter, and every other character its Windows-1252 byte. Characters that
// have no byte, and NUL, which is never sent, are left out.
std::string TxKeysOfText(std::u16string_view Text);

// The bytes that keys send: each '\n' as Enter's bytes, every other key as itself.
std::string TxBytesOfKeys(std::string_view Keys);

// Characters as typed (a key's text, an input method's committed text): each its
// Windows-1252 byte. Control characters type nothing here, since the keys that type them
// are told apart by the key; a character without a byte is left out, and Unsendable says so.
struct TTypedBytes {
    std::string Bytes;
    bool Unsendable = false;  // a character without a byte
};
TTypedBytes TxBytesOfTyped(std::u16string_view Text);
