/*
 * Runs the import command as its own process against fresh test installations and checks what it
 * returns, what it prints and what the database then holds. Each test writes the input with
 * `write`, builds arguments from `importArgs` (adding or removing options as needed), and runs the
 * binary through `admin`, which gathers the exit code and both outputs. The cases cover exit codes
 * 0, 1 and 2, the demo samples, a run killed after a batch was committed and then run again, and
 * saved profiles whose options the command line can override.
 */
#include "import/Profiles.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Standard output and standard error are decoded as UTF-8, so the Spanish messages compare as
// written.
struct CommandRun {
    int exitCode;
    QString out;
    QString err;
};

// The common arguments are semicolon-separated fields, a decimal comma and the AUXILIAR user;
// tests append options to this list or remove them from it.
QStringList importArgs(const TestInstallation& inst, const QString& file) {
    return {"importar",  "--directorio", inst.directory(),
            "--archivo", file,           "--separador",
            ";",         "--decimal",    ",",
            "--usuario", "AUXILIAR"};
}

// The wait is capped at 300000 ms, and the result is read whatever the wait returned.
CommandRun admin(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(QUORVAN_ADMIN), args);
    p.waitForFinished(300000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The file name is always the same and is opened with Truncate, so each call replaces the previous
// input; the returned path goes to `--archivo`.
QString write(const TestInstallation& inst, const QByteArray& bytes) {
    const QString path = QDir(inst.directory()).filePath("movimientos.txt");
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

// Exit 0 means every line was stored, 1 means some lines were refused, and 2 means the whole file
// was refused. In the second case, 2024/02/30 is refused because February 2024 has 29 days. The
// third case uses commas while `;` is the separator.
TEST(ImportCommand, ExitCodeSaysWhatBecameOfTheFile) {
    struct Case {
        const char* name;
        QByteArray file;
        int exitCode;
        QString printed;
    } cases[] = {
        {"every line stored", "75;02;NC;5;2024/03/05;A;1\n71;02;CN;5;2024/03/05;A;2,50\n", 0,
         "Líneas leídas: 2. Grabadas: 2. Rechazadas: 0."},
        {"a line refused", "75;02;NC;5;2024/03/05;A;1\n75;02;NC;6;2024/02/30;A;1\n", 1,
         "Línea 2: Fecha inválida: 2024/02/30"},
        {"the file refused", "75,02,NC,5,2024/03/05,A,1\n", 2, "Grabadas: 0."},
    };
    // Each case gets its own installation, so counts and stored rows never carry over from one
    // case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestInstallation inst;
        const CommandRun r = admin(importArgs(inst, write(inst, c.file)));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(c.printed)) << r.out.toStdString();
        EXPECT_TRUE(
            r.out.contains("Registro: " + inst.directory() + "/importaciones/movimientos.txt-"))
            << r.out.toStdString();
    }
    TestInstallation inst;
    // Without `--archivo` the command refuses to run and exits with 2.
    EXPECT_EQ(admin({"importar", "--directorio", inst.directory()}).exitCode, 2);
}

// The demo installation carries sample files of both kinds, each with a few bad lines.
TEST(ImportCommand, ImportsTheDemoSamples) {
    TestInstallation inst;
    const QString samples = QDir(inst.directory()).filePath("ejemplos/");
    // No separator named: the command takes the semicolon the file's first lines show.
    QStringList args = importArgs(inst, samples + "movimientos.txt");
    // `indexOf` finds the option, and removing two entries drops both the option and its value.
    args.remove(args.indexOf("--separador"), 2);
    const CommandRun movements = admin(args << "--delimitador"
                                            << "\"");
    // Of 12 lines read, 7 are stored and 5 refused, so the exit code is 1 rather than 0 or 2.
    EXPECT_EQ(movements.exitCode, 1) << movements.err.toStdString();
    for (const QString& printed : {QString("Línea 1: Tipo de documento no importable: TIPO"),
                                   QString("Línea 8: Tipo de documento no importable: 76"),
                                   QString("Línea 9: Cuenta de banco no encontrada."),
                                   QString("Línea 10: Fecha inválida: 2026/11/31"),
                                   QString("Línea 11: Monto con separador de miles: 1.500,00"),
                                   QString("Líneas leídas: 12. Grabadas: 7. Rechazadas: 5.")})
        EXPECT_TRUE(movements.out.contains(printed)) << printed.toStdString() << "\n"
                                                     << movements.out.toStdString();
    // The beneficiary keeps its inner quotation marks, which shows that quoted fields were read
    // with the `"` delimiter given above.
    EXPECT_EQ(inst.value("select cheq_benef from cheques where cheq_numero = '000302'").toString(),
              "FERRETERIA \"EL TORNILLO\"");

    // Account files are chosen with `--tipo cuentas` and run without `--usuario`.
    CommandRun accounts = admin({"importar", "--directorio", inst.directory(), "--archivo",
                                 samples + "cuentas.csv", "--tipo", "cuentas"});
    EXPECT_EQ(accounts.exitCode, 1) << accounts.err.toStdString();
    EXPECT_TRUE(accounts.out.contains("Línea 3: La cuenta 01 ya existe."))
        << accounts.out.toStdString();
    EXPECT_TRUE(accounts.out.contains("Línea 4: Banco no encontrado: 99."))
        << accounts.out.toStdString();
    EXPECT_TRUE(accounts.out.contains("Grabadas: 2.")) << accounts.out.toStdString();
}

// The command killed half-way keeps the batches it committed and nothing of the open one;
// run again, it stores exactly the rest.
TEST(ImportCommand, KilledHalfWayKeepsWholeBatchesAndARerunStoresTheRest) {
    TestInstallation inst;
    constexpr int kLines = 12000;
    QByteArray file;
    // Line i has number i and amount "i,25", which is i + 0.25 with the decimal comma.
    for (int i = 1; i <= kLines; ++i)
        file += QString("71;02;IM;%1;2024/03/05;DEPOSITO %1;%1,25\n").arg(i).toUtf8();
    const QStringList args = importArgs(inst, write(inst, file));
    const QString logs = QDir(inst.directory()).filePath("importaciones");

    QProcess p;
    p.start(QStringLiteral(QUORVAN_ADMIN), args);
    ASSERT_TRUE(p.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    bool committed = false;
    // Poll the log folder until some log reports a committed batch, the process stops, or 240000
    // ms pass.
    while (!committed && waited.elapsed() < 240000 && p.state() == QProcess::Running) {
        for (const QString& name : QDir(logs).entryList(QDir::Files)) {
            QFile log(QDir(logs).filePath(name));
            if (log.open(QIODevice::ReadOnly) && log.readAll().contains("Grabado hasta la línea"))
                committed = true;
        }
        QThread::msleep(5);
    }
    ASSERT_TRUE(committed) << "no batch was committed";
    // The process is killed as soon as the first commit is seen, so the run is cut mid-file.
    p.kill();
    p.waitForFinished();

    const auto deposits = [&] {
        return inst.value("select count(*) from consigna where prba_pref = 'IM'").toInt();
    };
    const int64_t kept = deposits();
    // Fewer than 12000 stored lines shows that the kill landed before the run finished.
    ASSERT_LT(kept, kLines) << "the command ended before it was killed";
    // Whole batches of 1000 survive and the open one does not. For example, 3000 kept would mean
    // three committed batches.
    EXPECT_EQ(kept % 1000, 0);
    EXPECT_GE(kept, 1000);
    // No kept deposit header lacks its detail rows, so no deposit is left half-stored.
    EXPECT_EQ(inst.value("select count(*) from consigna c where prba_pref = 'IM' and not exists "
                         "(select 1 from consigna_detalle d where d.cons_id = c.cons_id)")
                  .toInt(),
              0);

    // The rerun refuses the lines already stored and stores the rest. With 3000 kept, it prints
    // "Grabadas: 9000. Rechazadas: 3000." and exits with 1.
    const CommandRun rerun = admin(args);
    EXPECT_EQ(rerun.exitCode, 1) << rerun.err.toStdString();
    EXPECT_TRUE(
        rerun.out.contains(QString("Grabadas: %1. Rechazadas: %2.").arg(kLines - kept).arg(kept)))
        << rerun.out.right(300).toStdString();
    EXPECT_EQ(deposits(), kLines);
    // The sum is 1+…+12000 = 12000·12001/2 = 72006000, plus 12000 × 0.25 = 3000, giving
    // "72009000.00".
    EXPECT_EQ(inst.value("select sum(code_monto) from consigna_detalle d join consigna c on "
                         "c.cons_id = d.cons_id where c.prba_pref = 'IM'")
                  .toString(),
              QString::number(int64_t(kLines) * (kLines + 1) / 2 + kLines / 4) + ".00");
}

// "--perfil" runs the import with a saved profile's format and columns; an option given
// stands over the profile's.
TEST(ImportCommand, RunsWithTheFormatOfAProfile) {
    TestInstallation inst;
    {
        // Profiles are saved straight into the company database before the command runs.
        fb::Database db;
        db.connect(inst.company("AUXILIAR"));
        import::Profile sur{"BANCO SUR", {}};
        sur.format.kind = import::Kind::Movimientos;
        sur.format.separator = u';';
        sur.format.decimalSeparator = u',';
        // The amount before the concept, not as the stored layout has them.
        sur.format.mapping = {{"CUBA_CODCTA", "", 2, 0, true}, {"PRBA_PREF", "", 3, 0, true},
                              {"MOBA_NUMERO", "", 4, 0, true}, {"MOBA_FECHA", "", 5, 0, true},
                              {"MOBA_TOTAL", "", 6, 0, true},  {"MOBA_CONCEPTO", "", 7, 0, true}};
        import::saveProfile(db, sur);
        // The same columns in a file of fixed widths.
        import::Profile fijo = sur;
        // A copy of the first profile, with fixed widths of 10 for every mapped column.
        fijo.name = "BANCO FIJO";
        fijo.format.type = import::FileType::AnchoFijo;
        for (import::MappingRow& row : fijo.format.mapping)
            row.ancho = 10;
        import::saveProfile(db, fijo);
    }
    struct Case {
        const char* name;
        QByteArray file;
        QStringList options;
        int exitCode;
        QString printed;
        QString number;
        QString stored; // concept|amount of the credit note of that number, or empty: none
        QString refusal = {}; // how the error output begins, for exit 2
    } cases[] = {
        {"the profile's separator, decimal comma and columns",
         "75;02;NC;5;2024/03/05;1,50;PAGO SUR\n",
         {"--perfil", " BANCO SUR "},
         0,
         "Líneas leídas: 1. Grabadas: 1. Rechazadas: 0.",
         "000005",
         "PAGO SUR|1.50"},
        {"separator and decimal mark given over the profile's",
         "75,02,NC,6,2024/03/05,2.25,OTRO\n",
         {"--perfil", "BANCO SUR", "--separador", ",", "--decimal", "."},
         0,
         "Grabadas: 1.",
         "000006",
         "OTRO|2.25"},
        {"without the override the profile's decimal comma refuses the line",
         "75;02;NC;7;2024/03/05;2.25;OTRO\n",
         {"--perfil", "BANCO SUR"},
         1,
         "Línea 1: Monto con separador de miles: 2.25",
         "000007",
         ""},
        {"a separator given turns a fixed-width profile to separated fields",
         "75;02;NC;9;2024/03/05;3,75;FIJO\n",
         {"--perfil", "BANCO FIJO", "--separador", ";"},
         0,
         "Grabadas: 1.",
         "000009",
         "FIJO|3.75"},
        {"fixed widths and a separator at once",
         "75;02;NC;10;2024/03/05;1,50;AMBOS\n",
         {"--perfil", "BANCO SUR", "--ancho-fijo", "--separador", ";"},
         2,
         "",
         "000010",
         "",
         "Uso: quorvan-admin importar"},
        {"an unknown profile",
         "75;02;NC;8;2024/03/05;1,50;PAGO SUR\n",
         {"--perfil", "BANCO NORTE"},
         2,
         "",
         "000008",
         "",
         "No existe el perfil de importación BANCO NORTE."},
    };
    // All cases share one installation and one file path; distinct document numbers 5 to 10 keep
    // one case from finding another's stored note.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the profile and each case's options set the format; `importArgs` is not used here.
        const CommandRun r = admin(QStringList{"importar", "--directorio", inst.directory(),
                                               "--archivo", write(inst, c.file), "--usuario",
                                               "AUXILIAR"} +
                                   c.options);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(c.printed)) << r.out.toStdString();
        // The concatenation is empty when no credit note of that number exists. The "without the
        // override" case relies on this: "2.25" read with a decimal comma is refused as a
        // thousands separator.
        EXPECT_EQ(inst.value("select ncbc_concepto || '|' || ncbc_monto from notas_credito where "
                             "prba_pref = 'NC' and ncbc_numero = ?",
                             {c.number})
                      .toString(),
                  c.stored);
        // A refused run writes its message to standard error and prints nothing to standard
        // output.
        if (c.exitCode == 2) {
            EXPECT_TRUE(r.err.startsWith(c.refusal)) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        }
    }
}

} // namespace
