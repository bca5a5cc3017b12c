#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/posix/ConfigPaths.h"
#include "platform/posix/RegFileStore.h"

namespace {

TEST(RegFileStore, QuotesAndBackslashesRoundTrip) {
    TTempFolder Folder;
    const std::string Key = "SOFTWARE\\Test\\1.0";
    const std::string Texts[] = {"a\"b", "C:\\dir\\", "\\\"", "", "plain, with commas"};
    {
        platform::RegFileStore W(Folder / "t.reg", Key);
        ASSERT_TRUE(W.OpenKey(true));
        for (size_t I = 0; I < std::size(Texts); ++I)
            W.WriteString("v" + std::to_string(I), Texts[I]);
        ASSERT_TRUE(W.CloseKey());
    }
    platform::RegFileStore R(Folder / "t.reg", Key);
    ASSERT_TRUE(R.OpenKey(false));
    for (size_t I = 0; I < std::size(Texts); ++I)
        EXPECT_EQ(R.ReadString("v" + std::to_string(I)), Texts[I]);
    EXPECT_EQ(R.ReadDword("v0"), std::nullopt);
}

TEST(RegFileStore, MissingKeyIsNotCreatedByReading) {
    TTempFolder Folder;
    platform::RegFileStore R(Folder / "none.reg", "SOFTWARE\\X");
    EXPECT_FALSE(R.OpenKey(false));
    EXPECT_FALSE(std::filesystem::exists(Folder / "none.reg"));
}

TEST(RegFileStore, KeepsValuesItDoesNotKnow) {
    TTempFolder Folder;
    WriteWholeFile(Folder / "k.reg",
                   "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n"
                   "\"Future\"=hex:01,02,\\\n  03\n\"Known\"=\"old\"\n");
    platform::RegFileStore S(Folder / "k.reg", "K");
    ASSERT_TRUE(S.OpenKey(true));
    S.WriteString("Known", "new");
    ASSERT_TRUE(S.CloseKey());
    std::string Text = ReadWholeFile(Folder / "k.reg");
    EXPECT_NE(Text.find("\"Future\"=hex:01,02,03"), std::string::npos);
    EXPECT_NE(Text.find("\"Known\"=\"new\""), std::string::npos);
    EXPECT_EQ(Text.find("old"), std::string::npos);
}

TEST(ConfigPaths, HonoursXdgConfigHome) {
    const char* Old = std::getenv("XDG_CONFIG_HOME");
    std::string Saved = Old ? Old : "";
    setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(platform::SettingsFilePath(), "/tmp/xdg-test/CorvaneInc/RovuvaZarazazo/1.0.reg");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(platform::ConfigFolder(), "/home/u/.config/CorvaneInc/RovuvaZarazazo");
    if (Old) setenv("XDG_CONFIG_HOME", Saved.c_str(), 1);
}

TEST(WriteFileAtomically, CreatesFoldersAndReplacesWhole) {
    TTempFolder Folder;
    std::string Path = Folder / "a/b/c.txt";
    ASSERT_TRUE(platform::WriteFileAtomically(Path, "one"));
    ASSERT_TRUE(platform::WriteFileAtomically(Path, "two"));
    EXPECT_EQ(ReadWholeFile(Path), "two");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder / "a/b"),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
