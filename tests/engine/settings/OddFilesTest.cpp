// The settings file and the port database as a FIFO or a huge file: the start reads neither,
// says why, runs on, and leaves both as they are.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "../portlist/FakeSysfs.h"
#include "BoundedRun.h"
#include "TempFolder.h"
#include "boxes/MessageBox.h"
#include "platform/PortPaths.h"
#include "platform/posix/PortDatabase.h"
#include "platform/posix/RegFileStore.h"
#include "platform/posix/SysfsPortScanner.h"
#include "settings/Global.h"
#include "settings/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// Far below what blocking on the file or reading gigabytes takes, far above what a look at
// it takes.
constexpr double Seconds = 5;
constexpr long MaxGrowthMb = 100;

struct TOddFile {
    const char* Name;
    std::function<void(const std::string& Path)> Make;
    std::string Reason;  // what the user is told
    std::function<void(const std::string& Path)> Kept;
};

// A FIFO that this process holds open for writing (and reading, so the open does not wait):
// a reader's open returns and its read then waits for data that never comes.
int Writer = -1;

const TOddFile OddFiles[] = {
    {"AFifoWithNoWriter", [](const std::string& Path) { ASSERT_EQ(mkfifo(Path.c_str(), 0644), 0); },
     "it is not a regular file",
     [](const std::string& Path) { EXPECT_TRUE(fs::is_fifo(Path)) << "the FIFO was replaced"; }},
    {"AFifoWithAWriter",
     [](const std::string& Path) {
         ASSERT_EQ(mkfifo(Path.c_str(), 0644), 0);
         Writer = open(Path.c_str(), O_RDWR | O_CLOEXEC);
         ASSERT_GE(Writer, 0);
     },
     "it is not a regular file",
     [](const std::string& Path) { EXPECT_TRUE(fs::is_fifo(Path)) << "the FIFO was replaced"; }},
    {"TwoGigabytes",
     [](const std::string& Path) {
         WriteWholeFile(Path, "");
         ASSERT_EQ(truncate(Path.c_str(), int64_t{2} << 30), 0);
     },
     "it is larger than 16 MB",
     [](const std::string& Path) {
         EXPECT_TRUE(fs::is_regular_file(Path));
         EXPECT_EQ(fs::file_size(Path), uintmax_t{2} << 30) << "the file was written over";
     }},
    {"JustOverSixteenMegabytes",
     [](const std::string& Path) {
         WriteWholeFile(Path, "");
         ASSERT_EQ(truncate(Path.c_str(), (int64_t{16} << 20) + 1), 0);
     },
     "it is larger than 16 MB",
     [](const std::string& Path) {
         EXPECT_EQ(fs::file_size(Path), (uintmax_t{16} << 20) + 1) << "the file was written over";
     }},
};

class OddFileTest : public ::testing::TestWithParam<TOddFile> {
protected:
    void TearDown() override {
        if (Writer >= 0) close(Writer);
        Writer = -1;
    }
};

TEST_P(OddFileTest, AsThePortDatabaseItIsReportedAndKept) {
    TFakeSysfs Sysfs;
    TFakeSysfs::Usb Adapter;
    Adapter.Serial = "A1";
    Sysfs.AddUsbSerial("ttyUSB0", Adapter);
    const std::string Path = Sysfs.Folder / "ports.conf";
    GetParam().Make(Path);
    platform::TakePortDatabaseProblem();
    const std::string Verdict = RunBounded(
        [&]() -> std::string {
            platform::PortDatabase Database(Path);
            if (Database.Load()) return "the database was read";
            if (Database.LoadProblem() != GetParam().Reason)
                return "the reason given: " + Database.LoadProblem();
            // The ports are listed all the same, numbered for this run.
            const auto Ports = platform::ScanPorts(Sysfs.Paths());
            if (Ports.size() != 1 || Ports[0].Number != 3) return "the scan did not list COM3";
            if (platform::PortDatabaseResolver(Sysfs.Paths())("COM3") != Ports[0].DevicePath)
                return "COM3 was not found";
            const std::string Problem = platform::TakePortDatabaseProblem();
            const std::string Said =
                "The port database " + Path + " cannot be read: " + GetParam().Reason + ".";
            if (Problem.rfind(Said, 0) != 0) return "the report: " + Problem;
            return "";
        },
        Seconds, MaxGrowthMb);
    EXPECT_EQ(Verdict, "");
    GetParam().Kept(Path);
    int Files = 0;
    for (const auto& Entry : fs::directory_iterator(Sysfs.Folder.Path))
        Files += !Entry.is_directory();
    EXPECT_EQ(Files, 1) << "a file was left beside it";
}

TEST_P(OddFileTest, AsTheSettingsFileItIsReportedAndKeptAndChangesGoBesideIt) {
    TTempFolder Folder;
    const std::string File = Folder / "1.0.reg";
    GetParam().Make(File);
    const std::string Verdict = RunBounded(
        [&]() -> std::string {
            ResetSettingsToDefaults();
            static std::string Box;
            ui::SetMessageBoxHandler([](ui::TBoxKind, const std::string&, const std::string& Text) {
                Box += Text;
                return ui::TBoxAnswer::Ok;
            });
            platform::RegFileStore Reader(File, SettingsKey());
            ReadSettings(Reader);
            ReportSettingsProblem();
            const std::string Said =
                "The settings file " + File + " cannot be read: " + GetParam().Reason + ".";
            if (Box.find(Said) != 0) return "the box: " + Box;
            Settings[siDebugWrap].SetStrValue("Page");
            SettingsChanged = true;
            platform::RegFileStore Writer(File, SettingsKey());
            try {
                WriteSettings(Writer);
            } catch (const ERegistryError& E) {
                return std::string("the save failed: ") + E.what();
            }
            return "";
        },
        Seconds, MaxGrowthMb);
    EXPECT_EQ(Verdict, "");
    GetParam().Kept(File);
    EXPECT_NE(ReadWholeFile(File + ".new").find("\"DebugWrap\"=\"Page\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OddFileTest, ::testing::ValuesIn(OddFiles),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
