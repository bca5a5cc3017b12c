#include "settings/SettingsStore.h"

#include "settings/Global.h"

std::string SettingsKey() { return SettingsKeyPath.substr(1) + SettingsKeyName; }

void ReadSettings(platform::RegistryStore& Store) {
    if (!Store.OpenKey(false)) return;
    for (TSettingRecord& Entry : Settings) {
        switch (Entry.Kind) {
            case skString:
                if (auto Text = Store.ReadString(Entry.Name)) Entry.SetStrValue(*Text);
                break;
            case skInteger:
                if (auto Value = Store.ReadDword(Entry.Name))
                    Entry.IntValue = static_cast<int32_t>(*Value);
                break;
            case skBoolean:
                if (auto Value = Store.ReadDword(Entry.Name)) Entry.BoolValue = *Value != 0;
                break;
        }
    }
    Store.CloseKey();
}

void ReadSettings() {
    auto Store = platform::MakeUserRegistryStore(SettingsKey());
    ReadSettings(*Store);
}

void WriteSettings(platform::RegistryStore& Store) {
    if (!SettingsChanged) return;
    if (!Store.OpenKey(true)) throw ERegistryError("Failed to create key " + SettingsKey());
    for (const TSettingRecord& Entry : Settings) {
        bool Ok = false;
        switch (Entry.Kind) {
            case skString: Ok = Store.WriteString(Entry.Name, Entry.StrValue); break;
            case skInteger:
                Ok = Store.WriteDword(Entry.Name, static_cast<uint32_t>(Entry.IntValue));
                break;
            case skBoolean: Ok = Store.WriteDword(Entry.Name, Entry.BoolValue ? 1 : 0); break;
        }
        if (!Ok) {
            Store.CloseKey();
            throw ERegistryError("Failed to set data for '" + Entry.Name + "'");
        }
    }
    if (!Store.CloseKey()) throw ERegistryError("Failed to save the settings of " + SettingsKey());
    SettingsChanged = false;
}

void WriteSettings() {
    auto Store = platform::MakeUserRegistryStore(SettingsKey());
    WriteSettings(*Store);
}
