#pragma once
#include <string>
#include <vector>

#include "platform/PortScanner.h"

// A scanner whose present ports the test sets.
class TFakeScanner : public platform::PortScanner {
public:
    explicit TFakeScanner(std::vector<std::string>* Names) : Names(Names) {}
    std::vector<std::string> PresentPortNames() override { return *Names; }

private:
    std::vector<std::string>* Names;
};
