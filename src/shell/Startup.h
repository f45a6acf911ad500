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

// The server roles of the suite's users: every user holds the clerk's; administrators hold
// the administrator's too, which may also change access, settings and users.
inline const QString kClerkRole = QStringLiteral("QUORVAN_AUXILIAR");
inline const QString kAdministratorRole = QStringLiteral("QUORVAN_ADMINISTRADOR");

enum class StartupResult { Accepted, Refused };

// Where the first activation spends its time (for the start-up benchmark).
struct StartupTimings {
    qint64 connectNs = 0; // both connections
    qint64 queriesNs = 0; // everything else
};

// The main window's first activation: checks and decodes the launch arguments, connects
// both databases with the user's role, refuses databases of another schema version than
// the program's, identifies user, company and branch and reads the display settings.
// Errors (a connection that cannot be made, a setting that is not a number) propagate to
// the caller, which reports them and tries again at the next activation.
StartupResult firstActivation(Tfdm& dm, StartupHost& host, StartupTimings* timings = nullptr);

} // namespace qv
