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

// A board's own folder made after the start (/run/x/board), or a by-id link whose folders
// come one by one, far apart: each level is watched for in the one above it.
TEST_F(DeviceWatcherTest, ABoardInAFolderMadeLaterIsSeenAndSeenAgainWhenItsFolderIsMadeAnew) {
    const std::string Late = Folder + "/serial/by-id", Board = Late + "/board";
    platform::DeviceWatcher Watcher(
        [&] { return std::filesystem::exists(Board) ? Present : std::set<std::string>{}; },
        [] { return std::vector<std::string>{}; },
        {"", "", [&] { return std::set<std::string>{Board}; }});
    // What the owner does: wait for the watcher, then rescan.
    auto Woken = [&] { return Readable(Watcher.Fd()) && Watcher.DrainEvents(); };
    using Changes = std::vector<std::pair<int, std::string>>;
    auto Rescan = [&] {
        Changes Result;
        for (const platform::DeviceChange& C : Watcher.Rescan())
            Result.push_back({C.Kind, C.PortID});
        return Result;
    };
    for (int Plug = 0; Plug < 2; ++Plug) {
        std::filesystem::create_directory(Folder + "/serial");
        ASSERT_TRUE(Woken()) << Plug;
        EXPECT_EQ(Rescan(), Changes{});
        std::filesystem::create_directory(Late);
        ASSERT_TRUE(Woken()) << Plug;
        EXPECT_EQ(Rescan(), Changes{});
        std::ofstream(Board) << "";
        ASSERT_TRUE(Woken()) << Plug;
        EXPECT_EQ(Rescan(), (Changes{{0, "COM3"}, {0, "COM5"}})) << Plug;
        // Unplugged: the folders go with the link.
        std::filesystem::remove_all(Folder + "/serial");
        ASSERT_TRUE(Woken()) << Plug;
        EXPECT_EQ(Rescan(), (Changes{{1, "COM3"}, {1, "COM5"}})) << Plug;
    }
}

TEST_F(DeviceWatcherTest, InTheAncestorOfAMissingFolderOnlyTheNameOnTheWayMatters) {
    std::ofstream(Folder + "/notes") << "";
    const std::string Board = Folder + "/run/x/board";
    platform::DeviceWatcher Watcher([this] { return Present; },
                                    [] { return std::vector<std::string>{}; },
                                    {"", "", [&] { return std::set<std::string>{Board}; }});
    // Events are queued by the call that makes them: no wait is needed to see none.
    std::ofstream(Folder + "/notes") << "written";
    EXPECT_FALSE(Readable(Watcher.Fd(), 0)) << "a write wakes nobody";
    std::filesystem::create_directory(Folder + "/other");
    std::ofstream(Folder + "/runs") << "";
    std::filesystem::remove(Folder + "/notes");
    ASSERT_TRUE(Readable(Watcher.Fd()));
    EXPECT_FALSE(Watcher.DrainEvents());
    std::filesystem::create_directory(Folder + "/run");
    ASSERT_TRUE(Readable(Watcher.Fd()));
    EXPECT_TRUE(Watcher.DrainEvents());
    Watcher.Rescan();
    Watcher.DrainEvents();
    // The way goes on below: what happens beside it does not even wake the owner.
    std::filesystem::create_directory(Folder + "/more");
    EXPECT_FALSE(Readable(Watcher.Fd(), 0));
    std::ofstream(Folder + "/run/y") << "";
    ASSERT_TRUE(Readable(Watcher.Fd()));
    EXPECT_FALSE(Watcher.DrainEvents());
    std::filesystem::create_directory(Folder + "/run/x");
    ASSERT_TRUE(Readable(Watcher.Fd()));
    EXPECT_TRUE(Watcher.DrainEvents());
}

}  // namespace
