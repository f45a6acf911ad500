#pragma once

#include <QString>

namespace qv {

class Tfdm;

// What the first activation needs of the main window.
class StartupHost {
public:
    virtual ~StartupHost() = default;
    virtual void showUser(const QString& userCode) = 0;
    virtual void showCompany(const QString& companyName) = 0;
    virtual void applyColour(const QString& colour) = 0;
    virtual void openBalanceSummary() = 0;
    virtual void closeModule() = 0;
};

enum class StartupResult { Accepted, Refused };

// Where the first activation spends its time (for the start-up benchmark).
struct StartupTimings {
    qint64 connectNs = 0; // both connections
    qint64 queriesNs = 0; // everything else
};

// The main window's first activation: checks and decodes the launch arguments, connects
// both databases, identifies user, company and branch and reads the display settings.
// Errors (a connection that cannot be made, a setting that is not a number) propagate to
// the caller, which reports them and tries again at the next activation.
StartupResult firstActivation(Tfdm& dm, StartupHost& host, StartupTimings* timings = nullptr);

} // namespace qv
