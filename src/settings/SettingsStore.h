#pragma once
#include <stdexcept>
#include <string>

#include "platform/RegistryStore.h"

// A value of the settings key could not be written.
class ERegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings key below HKEY_CURRENT_USER, "SOFTWARE\...\1.0".
std::string SettingsKey();

// Fills Settings from the store; a missing key or value keeps the current value, a value
// of the wrong type is skipped.
void ReadSettings(platform::RegistryStore& Store);
void ReadSettings();
// When SettingsChanged is set, writes all entries and clears it. Throws ERegistryError
// ("Failed to set data for 'Name'") and leaves SettingsChanged set when a write fails.
void WriteSettings(platform::RegistryStore& Store);
void WriteSettings();
