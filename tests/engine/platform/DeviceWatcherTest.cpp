#include <gtest/gtest.h>
#include <poll.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/posix/DeviceWatcher.h"

namespace {

class DeviceWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string Pattern = (std::filesystem::temp_directory_path() / "watch-XXXXXX").string();
        Folder = mkdtemp(Pattern.data());
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }
    platform::DeviceWatcher Make() {
        return platform::DeviceWatcher([this] { return Present; },
                                       [this] { return std::vector<std::string>{Folder}; });
    }
    bool Readable(int Fd, int WaitMs = 2000) {
        pollfd P{Fd, POLLIN, 0};
        return poll(&P, 1, WaitMs) == 1;
    }
    std::string Folder;
    std::set<std::string> Present{"COM3", "COM5"};
};

TEST_F(DeviceWatcherTest, ARescanTellsWhichPortsWentAndCameRemovalsFirst) {
    auto Watcher = Make();
    EXPECT_TRUE(Watcher.Rescan().empty());
    Present = {"COM5", "COM7", "COM10"};
    auto Changes = Watcher.Rescan();
    ASSERT_EQ(Changes.size(), 3u);
    EXPECT_EQ(Changes[0].Kind, 1);
    EXPECT_EQ(Changes[0].PortID, "COM3");
    EXPECT_EQ(Changes[1].Kind, 0);
    EXPECT_EQ(Changes[2].Kind, 0);
    std::set<std::string> Arrived{Changes[1].PortID, Changes[2].PortID};
    EXPECT_EQ(Arrived, (std::set<std::string>{"COM7", "COM10"}));
    EXPECT_TRUE(Watcher.Rescan().empty());
}

// Another device behind the same port (a pty behind a link made anew) is the port going
// and coming; the changes name the port alone.
TEST_F(DeviceWatcherTest, AnotherDeviceBehindAPortIsARemovalAndAnArrival) {
    Present = {"COM20 7:1", "COM5"};
    auto Watcher = Make();
    Present = {"COM20 7:2", "COM5"};
    auto Changes = Watcher.Rescan();
    ASSERT_EQ(Changes.size(), 2u);
    EXPECT_EQ(Changes[0].Kind, 1);
    EXPECT_EQ(Changes[0].PortID, "COM20");
    EXPECT_EQ(Changes[1].Kind, 0);
    EXPECT_EQ(Changes[1].PortID, "COM20");
    EXPECT_TRUE(Watcher.Rescan().empty());
}

TEST_F(DeviceWatcherTest, ALinkAppearingOrGoingInAWatchedFolderWakesTheOwner) {
    auto Watcher = Make();
    ASSERT_GE(Watcher.Fd(), 0);
    EXPECT_FALSE(Watcher.DrainEvents());
    std::filesystem::create_symlink("/dev/null", Folder + "/board");
    ASSERT_TRUE(Readable(Watcher.Fd()));
    EXPECT_TRUE(Watcher.DrainEvents());
    EXPECT_FALSE(Watcher.DrainEvents());
    std::filesystem::remove(Folder + "/board");
    ASSERT_TRUE(Readable(Watcher.Fd()));
    EXPECT_TRUE(Watcher.DrainEvents());
}

TEST_F(DeviceWatcherTest, AFolderMadeLaterIsWatchedFromTheNextRescan) {
    const std::string Later = Folder + "/later";
    platform::DeviceWatcher Watcher([this] { return Present; },
                                    [&] { return std::vector<std::string>{Later}; });
    std::filesystem::create_directory(Later);
    Watcher.Rescan();
    std::ofstream(Later + "/port") << "";
    ASSERT_TRUE(Readable(Watcher.Fd()));
    EXPECT_TRUE(Watcher.DrainEvents());
}

TEST_F(DeviceWatcherTest, WritesWakeOnlyInTheWrittenFolder) {
    const std::string Settings = Folder + "/settings";
    std::filesystem::create_directory(Settings);
    std::ofstream(Folder + "/device") << "";
    std::ofstream(Settings + "/ports.conf") << "";
    platform::DeviceWatcher Watcher([this] { return Present; },
                                    [&] {
                                        return std::vector<std::string>{Folder, Settings};
                                    },
                                    {Settings, "", {}});
    // Written like /dev/null by every shell script: no port can have changed.
    std::ofstream(Folder + "/device") << "x";
    EXPECT_FALSE(Readable(Watcher.Fd(), 300));
    EXPECT_FALSE(Watcher.DrainEvents());
    std::ofstream(Settings + "/ports.conf") << "COM20=/dev/pts/9\n";
    ASSERT_TRUE(Readable(Watcher.Fd()));
    EXPECT_TRUE(Watcher.DrainEvents());
}

TEST_F(DeviceWatcherTest, InTheSparseFolderOnlyTheNamedNodesMatter) {
    const std::string Named = Folder + "/7";
    platform::DeviceWatcher Watcher([this] { return Present; },
                                    [this] { return std::vector<std::string>{Folder}; },
                                    {"", Folder, [&] { return std::set<std::string>{Named}; }});
    std::ofstream(Folder + "/8") << "";
    std::filesystem::remove(Folder + "/8");
    ASSERT_TRUE(Readable(Watcher.Fd()));
    EXPECT_FALSE(Watcher.DrainEvents()) << "another program's pty";
    std::ofstream(Named) << "";
    ASSERT_TRUE(Readable(Watcher.Fd()));
    EXPECT_TRUE(Watcher.DrainEvents());
    // Once the named node is there, only it is watched: other nodes wake nobody at all.
    Watcher.Rescan();
    EXPECT_FALSE(Watcher.DrainEvents());
    std::ofstream(Folder + "/9") << "";
    EXPECT_FALSE(Readable(Watcher.Fd(), 300));
    std::filesystem::remove(Named);
    ASSERT_TRUE(Readable(Watcher.Fd()));
    EXPECT_TRUE(Watcher.DrainEvents());
    Watcher.Rescan();
    std::ofstream(Named) << "";
    ASSERT_TRUE(Readable(Watcher.Fd())) << "the folder is watched again for the node's return";
    EXPECT_TRUE(Watcher.DrainEvents());
}

}  // namespace
