/*
 * Builds the template installation once per process, with a lock file keeping processes apart, and
 * then gives each TestInstallation its own copy. The copy's connection file and registration are
 * pointed at that copy. Helpers open a new connection per call, as the owner by default or with
 * the role roleOf picks. Contexts wrap an AppContext with scripted or real messages and modal
 * windows, and context and liveContext log in through the start-up path.
 */
#include "support/TestInstallation.h"

#include "admin/Installer.h"
#include "shell/LaunchArgs.h"
#include "shell/Startup.h"
#include "support/QuietHost.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace qv::test {

QString templateDirectory() {
    // The static initializer runs the lambda once per process; later calls return the cached path.
    static const QString dir = [] {
        const QString root = QStringLiteral(QUORVAN_TEST_TEMPLATE);
        const QString done = root + "/listo";
        QDir().mkpath(QFileInfo(root).absolutePath());
        QLockFile lock(root + ".lock");
        // A stale time of zero means the lock is never taken as stale, so a process waits for one
        // still building the template instead of breaking in.
        lock.setStaleLockTime(0);
        lock.lock();
        // The mark is written only after createInstallation returns. A build cut short leaves no
        // mark, and the next process wipes the folder and starts over.
        if (!QFile::exists(done)) {
            QDir(root).removeRecursively();
            InstallationPlan plan;
            plan.directory = root + "/app";
            plan.company = "001";
            plan.companyName = "Comercializadora Andina S.A.S.";
            plan.sqlRoot = defaultSqlRoot();
            plan.reportsRoot = defaultReportsRoot();
            plan.demo = true;
            // Tests store the documents they need on the demo's accounts, boxes and
            // counters; the sample documents are tested on their own.
            plan.demoDocuments = false;
            plan.forcedWrites = false;
            createInstallation(plan);
            QFile mark(done);
            mark.open(QIODevice::WriteOnly);
        }
        return root + "/app";
    }();
    return dir;
}

TestInstallation::TestInstallation() {
    copyMissingFiles(templateDirectory(), dir_.path());
    // conexion.cfg names the template's folder: point it at this copy.
    QFile cfg(dir_.filePath("conexion.cfg"));
    cfg.open(QIODevice::WriteOnly | QIODevice::Truncate);
    cfg.write((dir_.path() + "\r\n").toUtf8());
    cfg.close();
    // Redirects user-scope INI settings for the whole process, so the registration written below
    // is the one found. Each new TestInstallation redirects it again to its own folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config_.path());
    QDir().mkpath(config_.filePath("KVT"));
    QFile reg(config_.filePath("KVT/Quorvan.ini"));
    reg.open(QIODevice::WriteOnly);
    reg.write(("[General]\nDirectorio=" + dir_.path() + "\n").toUtf8());
}

TestInstallation::~TestInstallation() = default;

QString TestInstallation::companyPath() const { return companyDatabasePath(dir_.path(), "001"); }

QString TestInstallation::generalPath() const { return generalDatabasePath(dir_.path()); }

namespace {
// A user attaches with its role, as the module does; the owner needs none.
QString roleOf(const QString& user) {
    // SYSDBA connects with no role; ADMIN gets the administrator role, and any other user, such as
    // AUXILIAR, gets the clerk role.
    if (user == "SYSDBA") return {};
    return user == "ADMIN" ? kAdministratorRole : kClerkRole;
}
} // namespace

fb::ConnectionParams TestInstallation::company(const QString& user) const {
    return {companyPath(), user, "", roleOf(user)};
}

fb::ConnectionParams TestInstallation::general(const QString& user) const {
    return {generalPath(), user, "", roleOf(user)};
}

namespace {
void run(const fb::ConnectionParams& params, const QString& sql, const std::vector<Value>& args) {
    // Each call opens its own connection and transaction. If execute throws, the commit is skipped
    // and the error reaches the caller.
    fb::Database db;
    db.connect(params);
    fb::Transaction tra(db);
    tra.execute(sql, args);
    tra.commit();
}
} // namespace

void TestInstallation::exec(const QString& sql, const std::vector<Value>& params) {
    run(company(), sql, params);
}

QString TestInstallation::refusal(const QString& sql, const std::vector<Value>& params) {
    try {
        exec(sql, params);
    } catch (const fb::Error& e) {
        // A user exception yields just its message, and any other server error its full text;
        // errors of other types propagate.
        return e.isUserException() ? e.exceptionMessage() : e.text();
    }
    return {};
}

void TestInstallation::execGeneral(const QString& sql, const std::vector<Value>& params) {
    run(general(), sql, params);
}

Value TestInstallation::value(const QString& sql, const std::vector<Value>& params) {
    fb::Database db;
    db.connect(company());
    fb::Transaction tra(db);
    return fb::selectValue(tra, sql, params);
}

void TestInstallation::setSetting(const QString& module, const QString& category,
                                  const QString& key, const QString& value) {
    // The value comes first because its placeholder does. With no matching row nothing changes and
    // no error is raised.
    exec("update configuracion set conf_valor = ? where conf_modulo = ? and conf_categoria = ? "
         "and conf_propiedad = ?",
         {value, module, category, key});
}

TestInstallation::Context TestInstallation::bareContext() {
    auto answers = std::make_unique<ScriptedAnswerer>();
    auto modal = std::make_unique<ScriptedModalRunner>();
    // The raw pointers are taken before ownership moves into the AppContext and stay valid as long
    // as c.app lives.
    Context c{answers.get(), modal.get(), nullptr};
    c.app = std::make_unique<AppContext>(std::move(answers), std::move(modal));
    return c;
}

namespace {
// Logs in as start-up does: both connections made, login context filled.
void logIn(AppContext& app, const QString& user) {
    Tfdm& dm = app.dm();
    dm.args.entrada = "ENTRADA";
    dm.args.user = user;
    dm.args.company = "001";
    dm.args.scrambledPassword = scramblePassword("clave");
    QuietHost host;
    // A refused log-in records a failure but lets the test go on with the context as it stands.
    if (firstActivation(dm, host) != StartupResult::Accepted)
        ADD_FAILURE() << "log-in refused for " << user.toStdString();
}
} // namespace

TestInstallation::Context TestInstallation::context(const QString& user) {
    Context c = bareContext();
    logIn(*c.app, user);
    // Drops the messages log-in produced so the test sees only its own; scripted answers and the
    // beep count are kept.
    c.answers->clear();
    return c;
}

std::unique_ptr<AppContext> TestInstallation::liveContext(const QString& user) {
    auto app = std::make_unique<AppContext>(std::make_unique<BoxMessageService>(),
                                            std::make_unique<ExecModalRunner>());
    logIn(*app, user);
    return app;
}

std::map<QString, QString> storedBalances(const fb::ConnectionParams& company) {
    fb::Database db;
    db.connect(company);
    fb::Transaction tra(db);
    std::map<QString, QString> out;
    // The having clause drops months whose summed debits and credits are both zero, so a month of
    // offsetting rows matches one with no rows.
    for (const auto& r : fb::selectAll(
             tra, "select cuba_cod, saba_ano, saba_mes, sum(saba_debitos), sum(saba_creditos) "
                  "from saldos_banco group by 1, 2, 3 "
                  "having sum(saba_debitos) <> 0 or sum(saba_creditos) <> 0"))
        out[r[0].toString() + "/" + r[1].toString() + "/" + r[2].toString()] =
            r[3].toString() + " " + r[4].toString();
    return out;
}

// Reads the stored balances, rebuilds them with the server's procedure and commits, then reads
// again. The result is true when no month changed, and the database keeps the rebuilt figures.
bool balancesEqualTheirRebuild(const fb::ConnectionParams& company) {
    const auto stored = storedBalances(company);
    fb::Database db;
    db.connect(company);
    fb::Transaction tra(db);
    tra.execute("execute procedure chequeo_saldos_bancos");
    tra.commit();
    return stored == storedBalances(company);
}

void expectRefusal(fb::Transaction& tra, const QStringList& statements, const QString& refusal) {
    QString refused;
    for (const QString& sql : statements) {
        try {
            // Statements after the refused one are not run, and the transaction is neither
            // committed nor rolled back here.
            tra.execute(sql);
        } catch (const std::exception& e) {
            refused = QString::fromUtf8(e.what());
            break;
        }
    }
    if (refusal.isEmpty())
        EXPECT_EQ(refused, "");
    else
        EXPECT_TRUE(refused.contains(refusal)) << refused.toStdString();
}

QString commitWhileAnotherRuns(fb::Transaction& first, const std::function<void()>& second) {
    QString failure;
    // The thread only writes failure, and it is read after join, so the two never touch it at
    // once.
    std::thread other([&] {
        try {
            second();
        } catch (const fb::Error& e) {
            failure = e.text();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    });
    // Gives the second session time to reach the point where it waits on the first before the
    // commit releases it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    first.commit();
    other.join();
    return failure;
}

} // namespace qv::test
