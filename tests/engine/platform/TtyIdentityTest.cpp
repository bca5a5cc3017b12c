// Telling a pseudo-terminal that came back from another one under the same path, and the
// terminals that running programs own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>

#include "../../support/PtyBoard.h"
#include "platform/posix/TtyIdentity.h"

namespace {

namespace fs = std::filesystem;

class TtyIdentity : public ::testing::Test {
protected:
    void SetUp() override {
        std::string Pattern = (fs::temp_directory_path() / "tty-XXXXXX").string();
        Folder = mkdtemp(Pattern.data());
    }
    void TearDown() override { fs::remove_all(Folder); }
    platform::TTtyInstance At(const std::string& Path) {
        auto Instance = platform::TtyInstanceOf(Path);
        EXPECT_TRUE(Instance) << Path;
        return Instance.value_or(platform::TTtyInstance{});
    }
    std::string Folder;
};

TEST_F(TtyIdentity, APtyIsBackOnlyBehindALinkMadeAnew) {
    TPtyShell First, Second;
    ASSERT_TRUE(First.Running() && Second.Running());
    const std::string Link = Folder + "/board";
    fs::create_symlink(First.DevicePath(), Link);
    const platform::TTtyInstance Gone = At(Link);
    EXPECT_TRUE(Gone.IsPty);
    EXPECT_TRUE(Gone.ViaLink);
    // The link that stayed: whatever pty it leads to now may be another program's.
    EXPECT_FALSE(platform::IsSameDeviceBack(Gone, At(Link)));
    EXPECT_EQ(platform::InstanceKey(Gone), platform::InstanceKey(At(Link)));
    // Made anew by the board's program, even onto the same number.
    for (const std::string& Target : {Second.DevicePath(), First.DevicePath()}) {
        fs::remove(Link);
        fs::create_symlink(Target, Link);
        EXPECT_TRUE(platform::IsSameDeviceBack(Gone, At(Link))) << Target;
        EXPECT_NE(platform::InstanceKey(Gone), platform::InstanceKey(At(Link))) << Target;
    }
    // Named straight by its number: never by itself.
    const platform::TTtyInstance Direct = At(First.DevicePath());
    EXPECT_FALSE(Direct.ViaLink);
    EXPECT_FALSE(platform::IsSameDeviceBack(Direct, Direct));
    EXPECT_EQ(platform::InstanceKey(Direct), "");
}

TEST_F(TtyIdentity, OtherDevicesAreBackAsThemselvesAndFilesAreNone) {
    const std::string Link = Folder + "/null";
    fs::create_symlink("/dev/null", Link);
    const platform::TTtyInstance Null = At(Link);
    EXPECT_FALSE(Null.IsPty);
    EXPECT_TRUE(platform::IsSameDeviceBack(Null, At(Link)));
    EXPECT_TRUE(platform::IsSameDeviceBack(At("/dev/null"), At("/dev/null")));
    EXPECT_EQ(platform::InstanceKey(Null), "");
    std::ofstream(Folder + "/file") << "x";
    EXPECT_FALSE(platform::TtyInstanceOf(Folder + "/file"));
    EXPECT_FALSE(platform::TtyInstanceOf(Folder + "/missing"));
}

// What a command line may name as a port before anything is written about it.
TEST_F(TtyIdentity, OnlyATerminalIsATerminalDevice) {
    TPtyShell Pty;
    ASSERT_TRUE(Pty.Running());
    fs::create_symlink(Pty.DevicePath(), Folder + "/board");
    fs::create_symlink("/dev/null", Folder + "/null");
    std::ofstream(Folder + "/file") << "x";
    // A sysfs that files /dev/null's numbers under the tty class, and one that has no
    // devices at all: the device itself is asked then.
    struct stat Null {};
    ASSERT_EQ(stat("/dev/null", &Null), 0);
    const std::string Numbers =
        std::to_string(major(Null.st_rdev)) + ":" + std::to_string(minor(Null.st_rdev));
    fs::create_directories(Folder + "/sys/dev/char/" + Numbers);
    fs::create_directories(Folder + "/sys/class/tty");
    fs::create_symlink("../../../class/tty", Folder + "/sys/dev/char/" + Numbers + "/subsystem");
    struct TCase {
        std::string Path, SysRoot;
        bool Terminal;
    };
    const TCase Cases[] = {
        {Pty.DevicePath(), "/sys", true},
        {Folder + "/board", "/sys", true},
        {Folder + "/board", Folder + "/nosys", true},
        {"/dev/null", "/sys", false},
        {Folder + "/null", "/sys", false},
        {"/dev/null", Folder + "/nosys", false},
        {"/dev/null", Folder + "/sys", true},
        {Folder + "/file", "/sys", false},
        {Folder, "/sys", false},
        {Folder + "/missing", "/sys", false},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(platform::IsTerminalDevice(C.Path, C.SysRoot), C.Terminal)
            << C.Path << " with " << C.SysRoot;
}

TEST_F(TtyIdentity, TheProgramWhoseTerminalAPtyIsIsFound) {
    TPtyShell Shell;
    ASSERT_TRUE(Shell.Running());
    std::string Name;
    std::getline(std::ifstream("/proc/" + std::to_string(Shell.ProcessId()) + "/comm"), Name);
    auto Owner = platform::TerminalOwnerOf(At(Shell.DevicePath()).Device);
    ASSERT_TRUE(Owner);
    EXPECT_EQ(Owner->Pid, Shell.ProcessId());
    EXPECT_EQ(Owner->Name, Name);
    // A pty that no program has as its terminal, as a board's, has no owner.
    TPtyBoard Board(Folder + "/board");
    EXPECT_FALSE(platform::TerminalOwnerOf(At(Board.DevicePath()).Device));
}

}  // namespace
