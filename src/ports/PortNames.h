#pragma once
#include <string>
#include <string_view>

// Friendly names such as "USB Serial Port (COM7)" split into Port ID and Port Description.

// "COM" and the digits after the first "com" (any letter case) that is followed by a digit,
// as they stand ("COM03" stays "COM03"); empty when there is none.
std::string PortIdOf(std::string_view Name);
// Name less its Port ID and the brackets directly around it, trailing blanks removed.
std::string DescriptionOf(std::string_view Name);
// The scan lists a name only when it has "COM", in upper case, followed by a digit.
bool IsPortName(std::string_view Name);
