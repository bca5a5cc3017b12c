#pragma once
#include <string>

namespace platform {

// The folder that holds the settings file and the port database:
// $XDG_CONFIG_HOME/CorvaneInc/RovuvaZarazazo, ~/.config/... when it is unset.
std::string ConfigFolder();
// The settings file for the key, e.g. ConfigFolder() + "/1.0.reg".
std::string SettingsFilePath();

// Writes Data to Path through a temporary file in the same folder that is flushed and
// renamed over the old one, so a crash never leaves half a file. Creates the folder.
bool WriteFileAtomically(const std::string& Path, const std::string& Data);

}  // namespace platform
