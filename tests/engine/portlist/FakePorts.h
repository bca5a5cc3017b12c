#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/PortScanner.h"
#include "ports/PortMetrics.h"

// What the fake scanner reports; the test changes it between scans.
struct TFakePorts {
    std::vector<std::string> Names;
    std::string Error;  // when not empty, every scan fails with this text
    int Scans = 0;
};

class TFakeScanner : public platform::PortScanner {
public:
    explicit TFakeScanner(std::shared_ptr<TFakePorts> Ports) : Ports(std::move(Ports)) {}
    std::vector<std::string> PresentPortNames() override {
        ++Ports->Scans;
        if (!Ports->Error.empty()) throw std::runtime_error(Ports->Error);
        return Ports->Names;
    }

private:
    std::shared_ptr<TFakePorts> Ports;
};

inline std::unique_ptr<TPortMetrics> MakeMetrics(std::shared_ptr<TFakePorts> Ports) {
    return std::make_unique<TPortMetrics>(std::make_unique<TFakeScanner>(std::move(Ports)));
}

inline std::shared_ptr<TFakePorts> FakePorts(std::vector<std::string> Names) {
    auto Ports = std::make_shared<TFakePorts>();
    Ports->Names = std::move(Names);
    return Ports;
}

// One line per entry: "COM7 'USB Serial Port' present included by 2" ("by default" when
// no rule decided it).
inline std::vector<std::string> ListOf(const TPortMetrics& Metrics) {
    std::vector<std::string> Lines;
    for (int I = 0; I < Metrics.Count(); ++I) {
        std::string Line = Metrics.PortText(I, pfPortID) + " '" +
                           Metrics.PortText(I, pfDescription) + "' " +
                           (Metrics.PortFlag(I, pqPresent) ? "present" : "absent") + " " +
                           (Metrics.PortFlag(I, pqIncluded) ? "included" : "excluded") + " by ";
        Line += Metrics.PortFlag(I, pqRuled) ? std::to_string(Metrics.DecidingRule(I)) : "default";
        Lines.push_back(Line);
    }
    return Lines;
}
