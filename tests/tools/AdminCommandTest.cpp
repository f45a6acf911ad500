#include "platform/Firebird.h"
#include "shell/LaunchArgs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode;
    QString err;
};

Outcome admin(const QStringList& args, const QString& configHome) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", configHome);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUORVAN_ADMIN), args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

TEST(AdminCommand, CreatesAnInstallationAndRegistersIt) {
    QTemporaryDir dir, config;
    const QString app = dir.filePath("app");
    const Outcome r = admin({"crear", "--directorio", app, "--compania", "002", "--nombre",
                         "Ferretería O'Neill", "--sin-escritura-forzada"},
                        config.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile reg(config.filePath("KVT/Quorvan.ini"));
    ASSERT_TRUE(reg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(reg.readAll()).contains("Directorio=" + app));
    QFile cfg(app + "/conexion.cfg");
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    EXPECT_EQ(qv::locationFromConnectionFile(cfg.readAll()), app);

    qv::fb::Database company;
    company.connect({qv::companyDatabasePath(app, "002"), "AUXILIAR", ""});
    qv::fb::Transaction tra(company);
    EXPECT_EQ(qv::fb::selectValue(tra, "select conf_valor from configuracion where "
                                       "conf_propiedad = 'NOMBRE COMPAÑIA'").toString(),
              "Ferretería O'Neill");
    EXPECT_GT(qv::fb::selectValue(tra, "select count(*) from acceso_usuario where user_cod = "
                                       "'AUXILIAR' and acus_si = 'S'").toInt(), 10);
    // No demo asked: no bank accounts.
    EXPECT_EQ(qv::fb::selectValue(tra, "select count(*) from cuentas_banco").toInt(), 0);
}

TEST(AdminCommand, RefusesWhatWouldBreakAnInstallation) {
    QTemporaryDir dir, config;
    const QString app = dir.filePath("app");
    ASSERT_EQ(admin({"crear", "--directorio", app, "--sin-escritura-forzada"}, config.path())
                  .exitCode, 0);
    const QFileInfo before(app + "/datos/001/quorvan.fdb");
    struct Case {
        QStringList args;
        QString message;
    } cases[] = {
        {{"crear", "--directorio", app}, "Ya existe una instalación en " + app},
        {{"crear", "--directorio", dir.filePath("otra"), "--compania", "01"},
         "El código de compañía '01' no es válido"},
        {{"crear", "--directorio", dir.filePath("otra"), "--compania", "0/1"},
         "El código de compañía '0/1' no es válido"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = admin(c.args, config.path());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    EXPECT_FALSE(QDir(dir.filePath("otra")).exists());
    EXPECT_EQ(QFileInfo(app + "/datos/001/quorvan.fdb").lastModified(), before.lastModified());
}

} // namespace
