#pragma once
#include <string>

// What the Enter key sends, by the setting EnterKeySends: "CR" (13), "LF" (10) or "CR LF"
// (13 10), in any letter case; any other value sends CR, as the key did before the choice.
std::string EnterBytes();
