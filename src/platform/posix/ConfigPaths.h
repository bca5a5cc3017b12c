#pragma once
#include <string>

namespace platform {

// The folder that holds the settings file and the port database:
// $XDG_CONFIG_HOME/CorvaneInc/RovuvaZarazazo, ~/.config/... when it is unset.
std::string ConfigFolder();
// The settings file for the key: its last name in ConfigFolder(), ".../1.0.reg" for the
// program's own key (and when KeyPath is empty).
std::string SettingsFilePath(const std::string& KeyPath = {});

// Writes Data to Path through a temporary file in the same folder that is flushed and
// renamed over the old one, so a crash never leaves half a file. Creates the folder. A
// link is written through to its target; the file keeps its mode; temporary files that a
// killed write left are removed. On failure Reason (when given) gets the system's text.
bool WriteFileAtomically(const std::string& Path, const std::string& Data,
                         std::string* Reason = nullptr);

}  // namespace platform
