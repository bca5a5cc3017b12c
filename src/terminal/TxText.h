#pragma once
#include <string>
#include <string_view>

// What the terminal sends for typed and pasted text.

// The bytes that the Enter key sends: a carriage return.
std::string EnterKeyBytes();

// Text as the keys would type it: every line end (LF, CR LF or a lone CR) becomes one '\n',
// which stands for Enter, and every other character its Windows-1252 byte. Characters that
// have no byte, and NUL, which is never sent, are left out.
std::string TxKeysOfText(std::u16string_view Text);

// The bytes that keys send: each '\n' as Enter's bytes, every other key as itself.
std::string TxBytesOfKeys(std::string_view Keys);
