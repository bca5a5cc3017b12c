#include "settings/SettingsStore.h"

#include <utility>

#include "boxes/MessageBox.h"
#include "platform/PortPaths.h"
#include "settings/Global.h"

namespace {

// While the stored key is set aside: the values in force after ReadSettings.
bool SetAside = false;
TSettingsTable ReadValues;
std::string PendingProblem;

bool SameValue(const TSettingRecord& A, const TSettingRecord& B) {
    return A.StrValue == B.StrValue && A.IntValue == B.IntValue && A.BoolValue == B.BoolValue;
}

// The positions change at every exit; they alone are not worth a copy beside the file.
bool OnlyPositionsChanged() {
    for (int I = 0; I < SettingsCount; ++I)
        if (I != siDebugPos && I != siPortListPos && !SameValue(Settings[I], ReadValues[I]))
            return false;
    return true;
}

// Where and why, for a store that can say: " to /path/1.0.reg: Permission denied".
std::string Details(const platform::RegistryStore& Store) {
    if (Store.LastError().empty()) return {};
    std::string Text;
    if (!Store.Location().empty()) Text += " to " + Store.Location();
    return Text + ": " + Store.LastError();
}

// Every entry that the open store holds, by its kind; then closes the store.
void ReadEntries(platform::RegistryStore& Store) {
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

// Leaves the stored key as it is and turns the store to the copy beside it, which is open
// afterwards when there is one to read; Why says what is wrong with the key, Otherwise what
// the terminal runs with when there is no copy. The box text waits for ReportSettingsProblem.
bool TurnToCopy(platform::RegistryStore& Store, const std::string& Why,
                const std::string& Otherwise) {
    const std::string Copy = Store.SetAside();
    SetAside = true;
    const bool CopyRead = !Copy.empty() && Store.OpenKey(false);
    PendingProblem = Why + ".\r\nThe terminal leaves it as it is and runs with " +
                     (CopyRead ? "the settings saved in " + Copy : Otherwise) +
                     (Copy.empty() ? "." : "; settings you change are saved to " + Copy + ".");
    return CopyRead;
}

std::string& KeyInUse() {
    static std::string Key;
    return Key;
}

}  // namespace

std::string SettingsKey() {
    return KeyInUse().empty() ? SettingsKeyPath.substr(1) + SettingsKeyName : KeyInUse();
}

void UseSettingsKey(const std::string& Key) {
    KeyInUse() = Key;
}

void ReadSettings(platform::RegistryStore& Store) {
    SetAside = false;
    PendingProblem.clear();
    if (!Store.OpenKey(false)) {
        const std::string Reason = Store.LastError();
        if (Reason.empty() ||
            !TurnToCopy(Store,
                        "The settings file " + Store.Location() + " cannot be read: " + Reason,
                        "the default settings")) {
            ReadValues = Settings;
            return;
        }
    } else if (Store.ReadOnly()) {
        // Its values are read, and a copy that an earlier run saved is read over them.
        const std::string Why = "The settings file " + Store.Location() + " is read-only";
        ReadEntries(Store);
        if (!TurnToCopy(Store, Why, "its settings")) {
            ReadValues = Settings;
            return;
        }
    }
    ReadEntries(Store);
    ReadValues = Settings;
}

void ReadSettings() {
    auto Store = platform::MakeUserRegistryStore(SettingsKey());
    ReadSettings(*Store);
}

void WriteSettings(platform::RegistryStore& Store) {
    if (!SettingsChanged) return;
    if (SetAside) {
        if (OnlyPositionsChanged()) {
            SettingsChanged = false;
            return;
        }
        Store.SetAside();
    }
    if (!Store.OpenKey(true)) {
        // A file that cannot be read is not written over: the save fails, saying why.
        const std::string Why = Details(Store);
        throw ERegistryError(
            (Why.empty() ? "Failed to create key " : "Failed to save the settings of ") +
            SettingsKey() + Why);
    }
    for (const TSettingRecord& Entry : Settings) {
        bool Ok = false;
        switch (Entry.Kind) {
            case skString:
                Ok = Store.WriteString(Entry.Name, Entry.StrValue);
                break;
            case skInteger:
                Ok = Store.WriteDword(Entry.Name, static_cast<uint32_t>(Entry.IntValue));
                break;
            case skBoolean:
                Ok = Store.WriteDword(Entry.Name, Entry.BoolValue ? 1 : 0);
                break;
        }
        if (!Ok) {
            Store.CloseKey();
            throw ERegistryError("Failed to set data for '" + Entry.Name + "'");
        }
    }
    if (!Store.CloseKey())
        throw ERegistryError("Failed to save the settings of " + SettingsKey() + Details(Store));
    SettingsChanged = false;
}

void WriteSettings() {
    auto Store = platform::MakeUserRegistryStore(SettingsKey());
    WriteSettings(*Store);
}

void ReportSettingsProblem() {
    std::string Text = std::exchange(PendingProblem, {});
    // The port database lies beside the settings file; what kept it from being read is said
    // in the same box.
    if (const std::string Ports = platform::TakePortDatabaseProblem(); !Ports.empty())
        Text += (Text.empty() ? "" : "\r\n\r\n") + Ports;
    if (Text.empty()) return;
    ui::MessageBeep(ui::MbIconHand);
    ui::ShowMessageBox(ui::TBoxKind::Error, Text);
}
