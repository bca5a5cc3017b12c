#include "terminal/LineEnd.h"

#include "settings/Global.h"

std::string EnterBytes() {
    const std::string& Choice = Settings[siEnterKeySends].StrValue;
    if (SameTextIgnoringCase(Choice, "LF")) return "\n";
    if (SameTextIgnoringCase(Choice, "CR LF")) return "\r\n";
    return "\r";
}
