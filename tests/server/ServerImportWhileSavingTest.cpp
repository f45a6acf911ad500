#include "server/ServerInstallation.h"
#include "support/TestInstallation.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>

using namespace qv;
using namespace qv::test;

namespace {

constexpr int kLines = 2500; // three batches of the import
constexpr int kCheques = 150;

class ServerImportWhileSavingTest : public ServerTest<true> {};

// The administration command imports cheques on account 02's prefix CH, numbered from the
// number the counter proposes, while a clerk saves cheques at the window on the same
// account and prefix: the two meet on the same numbers. No number is stored twice, the
// clerk saves every cheque, the import refuses only the numbers the clerk took, the
// counter ends one past the highest number and the stored balances equal the rebuild.
TEST_F(ServerImportWhileSavingTest, ImportAndClerkOnOnePrefixNeverStoreANumberTwice) {
    fb::Database db;
    db.connect(server->company());
    const Value account = value(db, "select cuba_cod from cuentas_banco where cuba_codcta = '02'");
    const QString counter = " from prefijos_bancos where tido_cod = 72 and cuba_cod = ? and "
                            "prba_pref = 'CH'";
    const int first = value(db, "select prba_numero" + counter, {account}).toString().toInt();
    const int before =
        value(db, "select count(*) from cheques where cuba_cod = ?", {account}).toInt();

    const QString file = config.filePath("cheques.txt");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const QString today = QDate::currentDate().toString("yyyy/MM/dd");
        for (int i = 0; i < kLines; ++i)
            out.write(QString("72;02;CH;%1;%2;PAGO IMPORTADO %3;%4.50;PROVEEDOR IMPORTADO\n")
                          .arg(first + i)
                          .arg(today)
                          .arg(i)
                          .arg(100 + i % 900)
                          .toUtf8());
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess import, clerk;
    for (QProcess* p : {&import, &clerk})
        p->setProcessEnvironment(env);
    import.start(QUORVAN_ADMIN, {"importar", "--directorio", server->directory(), "--archivo", file,
                                 "--separador", ";", "--decimal", ".", "--clave-sysdba",
                                 qEnvironmentVariable("QUORVAN_SYSDBA_PASSWORD")});
    clerk.start(QUORVAN_CLERK_PROGRAM,
                {"AUXILIAR", ServerInstallation::kClerkPassword, "02", QString::number(kCheques)});
    for (QProcess* p : {&clerk, &import})
        ASSERT_TRUE(p->waitForFinished(15 * 60 * 1000));

    const QString clerkOutput = clerk.readAllStandardOutput();
    EXPECT_EQ(clerk.exitCode(), 0) << clerkOutput.toStdString();
    const QString importOutput = QString::fromUtf8(import.readAllStandardOutput());
    const QString importErrors = QString::fromUtf8(import.readAllStandardError());
    ASSERT_LE(import.exitCode(), 1) << importErrors.toStdString();
    const QRegularExpressionMatch counts =
        QRegularExpression("Grabadas: (\\d+)\\. Rechazadas: (\\d+)\\.").match(importOutput);
    ASSERT_TRUE(counts.hasMatch()) << importOutput.toStdString();
    const int imported = counts.captured(1).toInt();
    const int refused = counts.captured(2).toInt();
    EXPECT_EQ(imported + refused, kLines);
    // A refused line is a number the clerk stored first, and nothing else.
    for (const QString& line : importOutput.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("Línea ")) {
            EXPECT_TRUE(line.endsWith(": Documento ya registrado.")) << line.toStdString();
        }
    }
    std::printf("import: %d stored, %d refused; clerk: %s\n", imported, refused,
                qPrintable(clerkOutput.section('\n', 0, 0)));

    EXPECT_EQ(value(db, "select count(*) from cheques where cuba_cod = ?", {account}).toInt(),
              before + imported + kCheques);
    EXPECT_EQ(value(db,
                    "select count(*) from (select cheq_numero from cheques where cuba_cod = ? "
                    "and prba_pref = 'CH' group by cheq_numero having count(*) > 1)",
                    {account})
                  .toInt(),
              0);
    const QString highest =
        value(db, "select max(cheq_numero) from cheques where cuba_cod = ? and prba_pref = 'CH'",
              {account})
            .toString();
    EXPECT_EQ(value(db, "select prba_numero" + counter, {account}).toString(),
              QString::number(highest.toInt() + 1).rightJustified(6, '0'));
    EXPECT_TRUE(balancesEqualTheirRebuild(server->company()));
}

} // namespace
