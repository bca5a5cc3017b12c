#pragma once
// A settings key of the test's own for as long as it lives, removed before and after: no test
// reads or writes the user's settings (on Windows the registry, on Linux the .reg file).
#include <atomic>
#include <string>

#include "platform/RegistryStore.h"
#include "settings/SettingsStore.h"

#ifdef _WIN32
#include <process.h>
#define CORVANE_TEST_PID _getpid()
#else
#include <unistd.h>
#define CORVANE_TEST_PID getpid()
#endif

class TTestSettingsKey {
public:
    TTestSettingsKey() : Key(NewKey()) {
        platform::DeleteUserRegistryKey(Key);
        UseSettingsKey(Key);
    }
    ~TTestSettingsKey() {
        UseSettingsKey({});
        platform::DeleteUserRegistryKey(Key);
    }
    TTestSettingsKey(const TTestSettingsKey&) = delete;
    TTestSettingsKey& operator=(const TTestSettingsKey&) = delete;

    const std::string Key;

private:
    static std::string NewKey() {
        static std::atomic<int> Count{0};
        return "SOFTWARE\\CorvaneInc\\RovuvaZarazazo\\test-" + std::to_string(CORVANE_TEST_PID) +
               "-" + std::to_string(++Count);
    }
};
