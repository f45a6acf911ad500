// Start-up figures on a demo installation, as a person sees them: from the start of a fresh
// process to the main window ready after its first activation, which the message loop runs
// as it does for the module (median of 10 processes, split into process start, toolkit and
// window, the two connections and the start-up queries of that one activation), and the
// time to create an installation.
#include "admin/Installer.h"
#include "app/Windows.h"
#include "shell/AppContext.h"
#include "shell/Application.h"
#include "shell/LaunchArgs.h"
#include "shell/Startup.h"
#include "shell/Tfacercade.h"
#include "shell/Tfprincipal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

qint64 wallNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double ms(qint64 ns) { return static_cast<double>(ns) / 1e6; }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One start as the module makes it; prints its phases in nanoseconds.
int child(int argc, char** argv, qint64 spawnedAt) {
    const qint64 atMain = wallNs();
    qv::Application app(argc, argv);
    auto* splash = new qv::Tfacercade;
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();
    qv::AppContext context(std::make_unique<qv::BoxMessageService>(),
                           std::make_unique<qv::ExecModalRunner>());
    context.dm().args = {"ENTRADA", "AUXILIAR", "001", qv::scramblePassword("x"), {}};
    qv::Tfprincipal principal(context);
    qv::registerWindows(context, principal.navigator());
    principal.showMaximized();
    const qint64 shown = wallNs();
    // The message loop runs the first activation; a start-up that fails shows its error
    // box and never ends, which the time limit cuts short.
    QTimer::singleShot(20000, [] { std::exit(1); });
    while (principal.firstActivationPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 ready = wallNs();
    const qv::StartupTimings& timings = principal.startupTimings();
    std::printf("%lld %lld %lld %lld %lld\n", static_cast<long long>(atMain - spawnedAt),
                static_cast<long long>(shown - atMain), static_cast<long long>(timings.connectNs),
                static_cast<long long>(timings.queriesNs),
                static_cast<long long>(ready - spawnedAt));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && QByteArray(argv[1]) == "--hijo") return child(argc, argv, atoll(argv[2]));

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("config"));
    std::vector<double> creation;
    for (int i = 0; i < 3; ++i) {
        qv::InstallationPlan plan;
        plan.directory = dir.filePath(QString("app%1").arg(i));
        plan.company = "001";
        plan.companyName = "Comercializadora Andina S.A.S.";
        plan.sqlRoot = qv::defaultSqlRoot();
        plan.demo = true;
        QElapsedTimer t;
        t.start();
        qv::createInstallation(plan);
        creation.push_back(ms(t.nsecsElapsed()));
    }
    QSettings reg(QSettings::IniFormat, QSettings::UserScope, "KVT", "Quorvan");
    reg.setValue("Directorio", dir.filePath("app0"));
    reg.sync();

    const int runs = 10;
    std::vector<double> process, toolkit, connect, queries, total;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        if (!env.contains("DISPLAY") && !env.contains("WAYLAND_DISPLAY"))
            env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(),
                {"--hijo", QString::number(wallNs())});
        p.waitForFinished(60000);
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        if (p.exitCode() != 0 || f.size() != 5) {
            std::fprintf(stderr, "start-up failed: %s\n", p.readAllStandardError().constData());
            return 1;
        }
        process.push_back(ms(f[0].toLongLong()));
        toolkit.push_back(ms(f[1].toLongLong()));
        connect.push_back(ms(f[2].toLongLong()));
        queries.push_back(ms(f[3].toLongLong()));
        total.push_back(ms(f[4].toLongLong()));
    }
    std::printf("installation created (demo, forced writes): median %.0f ms of 3\n",
                median(creation));
    std::printf("start-up from a fresh process to a ready main window, median of %d runs:\n", runs);
    std::printf("  process start          %7.1f ms\n", median(process));
    std::printf("  toolkit and window     %7.1f ms\n", median(toolkit));
    std::printf("  the two connections    %7.1f ms\n", median(connect));
    std::printf("  start-up queries       %7.1f ms\n", median(queries));
    std::printf("  total                  %7.1f ms (goal <= 500 ms)\n", median(total));
    return 0;
}
