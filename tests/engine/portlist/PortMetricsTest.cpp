#include <gtest/gtest.h>

#include <stdexcept>

#include "FakePorts.h"

namespace {

using Lines = std::vector<std::string>;

// The kinds of a device change, as the watchers give them.
constexpr int Arrived = 0;
constexpr int Removed = 1;

TEST(PortMetrics, StartsWithIncludeAllAndScansOnce) {
    auto Ports = FakePorts({"USB Serial Port (COM7)"});
    auto Metrics = MakeMetrics(Ports);
    EXPECT_EQ(Ports->Scans, 1);
    EXPECT_EQ(Metrics->GetRules(), "+*");
    EXPECT_EQ(ListOf(*Metrics), (Lines{"COM7 'USB Serial Port' present included by default"}));
}

TEST(PortMetrics, EveryRefreshAsksTheScannerAgain) {
    auto Ports = FakePorts({"USB Serial Port (COM7)"});
    auto Metrics = MakeMetrics(Ports);
    Ports->Names = {"Communications Port (COM1)"};
    Metrics->Refresh();
    EXPECT_EQ(Ports->Scans, 2);
    EXPECT_EQ(Metrics->PresentNames(), (Lines{"Communications Port (COM1)"}));
    EXPECT_EQ(ListOf(*Metrics), (Lines{"COM1 'Communications Port' present included by default"}));
}

TEST(PortMetrics, ScanErrorPassesOnAndKeepsTheLastList) {
    auto Ports = FakePorts({"USB Serial Port (COM7)"});
    auto Metrics = MakeMetrics(Ports);
    Ports->Error = "Error receiving PortsGUID.  Error is unknown.";
    try {
        Metrics->Refresh();
        FAIL() << "no error";
    } catch (const std::runtime_error& Error) {
        EXPECT_STREQ(Error.what(), "Error receiving PortsGUID.  Error is unknown.");
    }
    EXPECT_TRUE(Metrics->PresentNames().empty());
    EXPECT_EQ(Metrics->Count(), 1);
    EXPECT_THROW(Metrics->DeviceChanged(Arrived, "COM7"), std::runtime_error);

    Ports->Error.clear();
    Ports->Names = {};
    Metrics->Refresh();
    EXPECT_EQ(Metrics->Count(), 0);
}

TEST(PortMetrics, StartFailsWithTheScanError) {
    auto Ports = FakePorts({});
    Ports->Error = "Could not create device info list for PortGUID index 0!";
    EXPECT_THROW(MakeMetrics(Ports), std::runtime_error);
}

TEST(PortMetrics, LoadAndSaveRulesThroughTheEvents) {
    auto Metrics = MakeMetrics(FakePorts({}));
    // Without handlers nothing happens.
    Metrics->SetRules("-*");
    Metrics->LoadRules(false);
    Metrics->SaveRules();
    EXPECT_EQ(Metrics->GetRules(), "-*");

    std::string Stored = "+*,(4),-*Bluetooth*";
    std::vector<bool> Asked;
    Metrics->SetRulesSource([&](TPortMetrics* Sender, bool Which, std::string& Text) {
        EXPECT_EQ(Sender, Metrics.get());
        Asked.push_back(Which);
        Text = Which ? "+*,-*Bluetooth*,-* BT *" : Stored;
    });
    EXPECT_EQ(Asked, (std::vector<bool>{false}));  // loaded at once
    EXPECT_EQ(Metrics->GetRules(), "+*,(4),-*Bluetooth*");

    Metrics->OnSaveRules = [&](TPortMetrics* Sender, const std::string& Text) {
        EXPECT_EQ(Sender, Metrics.get());
        Stored = Text;
    };
    Metrics->SetRules("-*, +3");
    Metrics->SaveRules();
    EXPECT_EQ(Stored, "-*,+3");
    Metrics->LoadRules(true);
    EXPECT_EQ(Metrics->GetRules(), "+*,-*Bluetooth*,-* BT *");
    Metrics->LoadRules(false);
    EXPECT_EQ(Metrics->GetRules(), "-*,+3");
}

// A rule string longer than the setting holds is stored as the whole rules that fit; the
// rest are named to the caller and leave the list, which then shows what was stored.
TEST(PortMetrics, SavedRulesFitTheSettingAsWholeRules) {
    auto Metrics = MakeMetrics(FakePorts({"Zephyr console (COM3)"}));
    std::vector<std::string> Saved;
    Metrics->OnSaveRules = [&](TPortMetrics*, const std::string& Text) { Saved.push_back(Text); };
    // 252 characters of rules, then one that a cut at 255 would have made "-*", which
    // reads back as "exclude everything".
    std::string Fitting = "+*";
    for (int I = 10; I < 22; ++I) Fitting += ",-*Board number " + std::to_string(I) + "*";
    Fitting += ",-*" + std::string(252 - Fitting.size() - 4, 'x') + "*";
    ASSERT_EQ(Fitting.size(), 252u);
    Metrics->SetRules(Fitting + ",-*Zephyr console*");
    ASSERT_EQ(Metrics->GetRules().size(), 270u);
    EXPECT_EQ(Metrics->SaveRules(), std::vector<std::string>{"-*Zephyr console*"});
    EXPECT_EQ(Saved, std::vector<std::string>{Fitting});
    EXPECT_EQ(Metrics->GetRules(), Fitting);
    Metrics->BuildList();
    EXPECT_TRUE(Metrics->PortFlag(0, pqIncluded));
    // What fits is stored as it is.
    Metrics->SetRules("-*,+3");
    EXPECT_TRUE(Metrics->SaveRules().empty());
    EXPECT_EQ(Saved.back(), "-*,+3");
}

TEST(PortMetrics, DeviceChangedRescansThenTellsThePortId) {
    auto Ports = FakePorts({});
    auto Metrics = MakeMetrics(Ports);
    Metrics->SetRules("+*,+5");
    std::vector<std::string> Told;
    Metrics->OnPortChange = [&](TPortMetrics* Sender, int Kind, const std::string& PortID) {
        EXPECT_EQ(Sender, Metrics.get());
        // The list is already rebuilt when the handler runs.
        Told.push_back(std::to_string(Kind) + " " + PortID + " " + ListOf(*Sender).front());
    };
    Ports->Names = {"USB Serial Port (COM5)"};
    Metrics->DeviceChanged(Arrived, "com5");
    Ports->Names = {};
    Metrics->DeviceChanged(Removed, "COM5");
    EXPECT_EQ(Told, (Lines{"0 COM5 COM5 'USB Serial Port' present included by 1",
                           "1 COM5 COM5 '<port unknown>' absent included by 1"}));
    Metrics->OnPortChange = nullptr;
    Metrics->DeviceChanged(Arrived, "COM5");  // an event not set is skipped
    EXPECT_EQ(Ports->Scans, 4);
}

TEST(PortMetrics, RulesChangeNothingUntilTheListIsBuilt) {
    auto Metrics = MakeMetrics(FakePorts({"USB Serial Port (COM7)"}));
    Metrics->SetRules("-*");
    EXPECT_EQ(ListOf(*Metrics), (Lines{"COM7 'USB Serial Port' present included by default"}));
    Metrics->BuildList();
    EXPECT_EQ(ListOf(*Metrics), (Lines{"COM7 'USB Serial Port' present excluded by default"}));
}

TEST(PortMetrics, SingleInstanceIsCreatedAndFreed) {
    auto Ports = FakePorts({"USB Serial Port (COM7)"});
    CreatePortMetrics(std::make_unique<TFakeScanner>(Ports));
    ASSERT_NE(PortMetrics, nullptr);
    EXPECT_EQ(Ports->Scans, 1);
    EXPECT_EQ(PortMetrics->GetRules(), "+*");
    EXPECT_EQ(PortMetrics->Count(), 1);
    FreePortMetrics();
    EXPECT_EQ(PortMetrics, nullptr);
}

}  // namespace
