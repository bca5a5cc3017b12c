#pragma once
#include <stdexcept>
#include <string>

#include "platform/RegistryStore.h"

// A value of the settings key could not be written.
class ERegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings key below HKEY_CURRENT_USER that ReadSettings and WriteSettings use: the
// program's own, "SOFTWARE\...\1.0", until UseSettingsKey gives another.
std::string SettingsKey();
// Keeps the settings under Key from now on; empty gives back the program's own. Each test
// takes a key of its own, so that none reads or writes the user's settings.
void UseSettingsKey(const std::string& Key);

// Fills Settings from the store; a missing key or value keeps the current value, a value
// of the wrong type is skipped. A key that exists but cannot be read is set aside: it is
// left as it is, the copy beside it (if any) is read instead, and ReportSettingsProblem
// then says so. A read-only key is read and set aside likewise, its copy read over it.
void ReadSettings(platform::RegistryStore& Store);
void ReadSettings();
// When SettingsChanged is set, writes all entries and clears it. Throws ERegistryError
// ("Failed to set data for 'Name'") and leaves SettingsChanged set when a write fails.
// While the key is set aside, writes go to its copy, and only when more than the window
// positions changed.
void WriteSettings(platform::RegistryStore& Store);
void WriteSettings();
// Shows, once, the box that says why the stored settings, or the port database, could not
// be read or may not be written over.
void ReportSettingsProblem();
