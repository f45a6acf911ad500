#pragma once

#include "shell/Startup.h"

namespace qv::test {

// A start-up host without a main window: nothing is shown, nothing is opened.
class QuietHost : public StartupHost {
public:
    void showUser(const QString&) override {}
    void showCompany(const QString&) override {}
    void applyColour(const QString&) override {}
    void openBalanceSummary() override {}
    void closeModule() override {}
};

} // namespace qv::test
