/*
 * Runs the administration program as a child process with the user config home pointed at a
 * temporary folder. Each test then checks the exit code, the output, and the databases and files
 * left behind. The tests cover creation and its refusals, upgrades from the first schema and from
 * a mid version, the demo's documents, and balance recalculation. They also cover the order and
 * atomicity of upgrade steps, backup and restore, and report export. Helpers open their own
 * connection per call and turn balances and settings into strings or maps, so states before and
 * after compare whole.
 */
#include "admin/Maintenance.h"
#include "platform/Firebird.h"
#include "platform/ReportEngine.h"
#include "platform/ScriptRunner.h"
#include "shell/LaunchArgs.h"
#include "shell/Startup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

namespace {

// Exit code, standard error and standard output of one run of the command.
struct Outcome {
    int exitCode;
    QString err;
    QString out;
};

Outcome admin(const QStringList& args, const QString& configHome, const QString& sqlRoot = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // On Linux Qt places user-scope settings under XDG_CONFIG_HOME, so the registration lands in
    // configHome and not in the real user's folder.
    env.insert("XDG_CONFIG_HOME", configHome);
    // Left unset, the command uses its own schema folder; a path here makes it build or upgrade
    // from that tree.
    if (!sqlRoot.isEmpty()) env.insert("QUORVAN_SQL", sqlRoot);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUORVAN_ADMIN), args);
    // Waits at most two minutes. Output is read only after the process ends, so both streams hold
    // everything it wrote.
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError()),
            QString::fromUtf8(p.readAllStandardOutput())};
}

TEST(AdminCommand, CreatesAnInstallationAndRegistersIt) {
    QTemporaryDir dir, config;
    const QString app = dir.filePath("app");
    // The name carries an accent and an apostrophe, which are checked below to come back unchanged
    // from the settings table.
    const Outcome r = admin({"crear", "--directorio", app, "--compania", "002", "--nombre",
                         "Ferretería O'Neill", "--sin-escritura-forzada"},
                        config.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile reg(config.filePath("KVT/Quorvan.ini"));
    ASSERT_TRUE(reg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(reg.readAll()).contains("Directorio=" + app));
    QFile cfg(app + "/conexion.cfg");
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    // The connection file must resolve back to the directory it was made for.
    EXPECT_EQ(qv::locationFromConnectionFile(cfg.readAll()), app);

    qv::fb::Database company;
    // Connecting as the clerk with the clerk's role shows that the user and its role exist in the
    // new company.
    company.connect({qv::companyDatabasePath(app, "002"), "AUXILIAR", "", qv::kClerkRole});
    qv::fb::Transaction tra(company);
    EXPECT_EQ(qv::fb::selectValue(tra, "select conf_valor from configuracion where "
                                       "conf_propiedad = 'NOMBRE COMPAÑIA'").toString(),
              "Ferretería O'Neill");
    // The clerk starts with access granted; more than ten granted rows is the floor checked.
    EXPECT_GT(qv::fb::selectValue(tra, "select count(*) from acceso_usuario where user_cod = "
                                       "'AUXILIAR' and acus_si = 'S'").toInt(), 10);
    // No demo asked: no bank accounts.
    EXPECT_EQ(qv::fb::selectValue(tra, "select count(*) from cuentas_banco").toInt(), 0);
    // The report projects, where the windows look for them.
    const auto project = qv::ReportProject::load(app + "/bancos/reportes/reportesbancos.rav");
    ASSERT_TRUE(project);
    EXPECT_NE(project->layout("cuentas"), nullptr);
}

TEST(AdminCommand, RefusesWhatWouldBreakAnInstallation) {
    QTemporaryDir dir, config;
    const QString app = dir.filePath("app");
    // The first creation must succeed so that the later cases meet an existing installation.
    ASSERT_EQ(admin({"crear", "--directorio", app, "--sin-escritura-forzada"}, config.path())
                  .exitCode, 0);
    // Taken before the refused commands, so the timestamp check can show that the existing
    // database was not written.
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
    // Each refused case must end with exit code 1 and name its reason on standard error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = admin(c.args, config.path());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // Neither invalid code may leave a directory behind.
    EXPECT_FALSE(QDir(dir.filePath("otra")).exists());
    EXPECT_EQ(QFileInfo(app + "/datos/001/quorvan.fdb").lastModified(), before.lastModified());
}

// The schema as it stood when the first installations were made.
const QString kFirstSchema = QStringLiteral(QUORVAN_FIRST_SCHEMA);

// A demo installation made by the command in `app`, from the schema under `sqlRoot` when
// given; whether the command succeeded.
bool createDemo(const QString& app, const QString& configHome, const QString& sqlRoot = {}) {
    // Records the failure itself and returns whether the command worked, so the caller can stop
    // with ASSERT_TRUE.
    const Outcome r =
        admin({"crear", "--directorio", app, "--demo", "--sin-escritura-forzada"}, configHome, sqlRoot);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.exitCode == 0;
}

qv::fb::ConnectionParams companyOf(const QString& app, const QString& user = "SYSDBA",
                                   const QString& role = {}) {
    // With the default user, the owner connects with no role.
    return {qv::companyDatabasePath(app, "001"), user, "", role};
}

qv::Value valueIn(const qv::fb::ConnectionParams& params, const QString& sql,
                  const std::vector<qv::Value>& args = {}) {
    qv::fb::Database db;
    db.connect(params);
    qv::fb::Transaction tra(db);
    return qv::fb::selectValue(tra, sql, args);
}

// Commits; if execute throws, the commit is skipped and the error reaches the caller.
void execIn(const qv::fb::ConnectionParams& params, const QString& sql,
            const std::vector<qv::Value>& args = {}) {
    qv::fb::Database db;
    db.connect(params);
    qv::fb::Transaction tra(db);
    tra.execute(sql, args);
    tra.commit();
}

// Cheques stored and posted to their vouchers, as the cheque window leaves them.
void storePostedCheques(const QString& app, int count) {
    // The account with code 02, and the first interface row for document type 72 with prefix CH,
    // feed every cheque below.
    const auto company = companyOf(app);
    const qv::Value account =
        valueIn(company, "select cuba_cod from cuentas_banco where cuba_codcta = '02'");
    const qv::Value interfaz = valueIn(company,
                                       "select min(inba_id) from interfaz_bancos where tido_cod = "
                                       "72 and cuba_cod = ? and pref_pre = 'CH'",
                                       {account});
    qv::fb::Database db;
    db.connect(company);
    // Each cheque goes in its own transaction, committed after posting. For i = 2 the cheque gets
    // id 9002, number 000102, amount 2000 and a levy amount of 8.
    for (int i = 1; i <= count; ++i) {
        qv::fb::Transaction tra(db);
        tra.execute(
            "insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
            "cheq_monto, cheq_gmfporc, cheq_gmfmonto, cheq_concepto, terc_nit, cheq_usuario) "
            "values (?, ?, 'CH', ?, current_date, ?, 4, ?, 'PAGO', '900456789', "
            "'AUXILIAR')",
            {9000 + i, account, QString::number(100 + i).rightJustified(6, '0'), 1000 * i, 4 * i});
        // The posting procedure returns rows whose third column is handed to
        // contabiliza_pendiente. A failed ASSERT here ends only this helper, not the test.
        const auto posted =
            qv::fb::selectAll(tra, "select * from contabil_cheque(?, ?)", {9000 + i, interfaz});
        ASSERT_FALSE(posted.empty());
        tra.execute("execute procedure contabiliza_pendiente(?)", {posted.front().at(2)});
        tra.commit();
    }
}

int versionOf(const qv::fb::ConnectionParams& params) {
    qv::fb::Database db;
    db.connect(params);
    return qv::schemaVersion(db);
}

// Unlike storedBalances, this keeps months that add up to zero and orders the rows, so two results
// compare as exact text.
QString balances(const qv::fb::ConnectionParams& company) {
    qv::fb::Database db;
    db.connect(company);
    qv::fb::Transaction tra(db);
    QStringList out;
    for (const auto& r : qv::fb::selectAll(tra, "select cuba_cod, saba_ano, saba_mes, "
                                                "sum(saba_debitos), sum(saba_creditos) from "
                                                "saldos_banco group by 1, 2, 3 order by 1, 2, 3"))
        out << r[0].toString() + "/" + r[1].toString() + "/" + r[2].toString() + " " +
                   r[3].toString() + " " + r[4].toString();
    return out.join('\n');
}

// The settings of a company: "module|category|key" to its value.
std::map<QString, QString> settingsOf(const qv::fb::ConnectionParams& company) {
    qv::fb::Database db;
    db.connect(company);
    qv::fb::Transaction tra(db);
    std::map<QString, QString> out;
    for (const auto& r : qv::fb::selectAll(tra, "select conf_modulo, conf_categoria, "
                                                "conf_propiedad, conf_valor from configuracion"))
        out[r[0].toString() + "|" + r[1].toString() + "|" + r[2].toString()] = r[3].toString();
    return out;
}

TEST(AdminCommand, UpgradesAnInstallationOfTheFirstSchemaKeepingEveryRow) {
    QTemporaryDir dir, config;
    const QString app = dir.filePath("app");
    // Built from the first schema so the upgrade has its whole series of steps to run.
    ASSERT_TRUE(createDemo(app, config.path(), kFirstSchema));
    storePostedCheques(app, 3);
    const auto company = companyOf(app);
    const qv::fb::ConnectionParams general{qv::generalDatabasePath(app), "SYSDBA", ""};
    ASSERT_EQ(versionOf(company), 1);
    const auto rowsBefore = qv::tableRowCounts(company);
    // Every setting is kept as it was; those the first schema lacked come with the value a
    // company made today starts with.
    const QString fresh = dir.filePath("nueva");
    // A company made now by the same program supplies the settings the first schema lacks.
    ASSERT_EQ(admin({"crear", "--directorio", fresh, "--sin-escritura-forzada", "--sin-registro"},
                    config.path())
                  .exitCode,
              0);
    auto settingsExpected = settingsOf(company);
    // emplace leaves an existing key untouched. The first schema's values therefore win, and only
    // missing keys take today's starting value.
    for (const auto& [key, value] : settingsOf(companyOf(fresh)))
        settingsExpected.emplace(key, value);
    auto rowsExpected = rowsBefore;
    // Settings are the one table expected to grow; its rows equal the merged map's size.
    rowsExpected["CONFIGURACION"] = qint64(settingsExpected.size());
    const auto generalBefore = qv::tableRowCounts(general);
    const QString balancesBefore = balances(company);
    // Three cheques and three vouchers confirm that the company holds only the cheques stored
    // above.
    ASSERT_EQ(rowsBefore.at("CHEQUES"), 3);
    ASSERT_EQ(rowsBefore.at("COMPROBANTE_ENCABEZADO"), 3);
    // A report project lost from the directory comes back; a site's own stays as it is.
    const QString project = app + "/bancos/reportes/reportesbancos.rav";
    ASSERT_TRUE(QFile::remove(project));

    // The second run meets an installation that is already current, and every check must still
    // hold.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "upgrade" : "again, on a current installation");
        const Outcome r = admin({"actualizar", "--directorio", app}, config.path());
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(versionOf(company), qv::programSchemaVersion());
        EXPECT_EQ(versionOf(general), qv::programSchemaVersion());
        const auto rowsAfter = qv::tableRowCounts(company);
        // Only tables that existed before are checked, so tables the upgrade adds may hold rows of
        // their own.
        for (const auto& [table, rows] : rowsExpected) {
            ASSERT_TRUE(rowsAfter.count(table)) << table.toStdString();
            EXPECT_EQ(rowsAfter.at(table), rows) << table.toStdString();
        }
        EXPECT_EQ(settingsOf(company), settingsExpected);
        const auto generalAfter = qv::tableRowCounts(general);
        for (const auto& [table, rows] : generalBefore)
            EXPECT_EQ(generalAfter.at(table), rows) << table.toStdString();
        EXPECT_EQ(balances(company), balancesBefore);
        QFile installed(project);
        ASSERT_TRUE(installed.open(QIODevice::ReadWrite));
        // The first run brings back the removed project, which starts with a brace. The test then
        // writes its own text, and the second run must leave that text as it is.
        EXPECT_EQ(installed.readAll().startsWith("{"), run == 0);
        // resize(0) empties the file and seek(0) returns to the start, so the new text replaces
        // the old.
        installed.resize(0);
        installed.seek(0);
        installed.write("propio");
    }
    // The clerk works with the clerk's role, which may not change access.
    const auto clerk = companyOf(app, "AUXILIAR", qv::kClerkRole);
    EXPECT_EQ(valueIn(clerk, "select count(*) from cheques").toInt(), 3);
    // The clerk's role may not change access, so this update is refused.
    EXPECT_THROW(execIn(clerk, "update acceso_usuario set acus_si = 'S'"), qv::fb::Error);
    // ... and keeps the import profiles, which the upgrade brought.
    execIn(clerk, "insert into importacion_perfiles (impe_nombre, impe_tipo, impe_tipoarchivo, "
                  "impe_separador, impe_codificacion) values ('BANCO SUR', 9, 1, ';', 'DETECTAR')");
    execIn(clerk, "insert into importacion_perfiles_datos (impe_nombre, impd_dato, impd_columna, "
                  "impd_ancho, impd_importar) values ('BANCO SUR', 'MOBA_TOTAL', 6, 0, 'S')");
    EXPECT_EQ(valueIn(clerk, "select count(*) from importacion_perfiles_datos").toInt(), 1);
}

// Copies files and folders recursively. QFile::copy does not overwrite, so the target is expected
// to be new.
void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            copyTree(entry.filePath(), to + "/" + entry.fileName());
        else
            QFile::copy(entry.filePath(), to + "/" + entry.fileName());
    }
}

// Returns stored before the server linked them to their deposit lines are linked by the
// upgrade, whether it also brings the link's triggers (from the first schema) or finds them
// (a database where the link was left undone): the live return holds its line, a line
// marked by an annulled return is given back, a return whose cheque no line matches stays
// unlinked, and the stored balances stay those that the documents give.
TEST(AdminCommand, UpgradeLinksTheReturnsStoredBeforeTheirLink) {
    // true upgrades from the first schema, which brings the link's triggers. false starts from the
    // current schema, with the triggers switched off while the old rows go in.
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "from the first schema" : "with the link's triggers in place");
        QTemporaryDir dir, config;
        const QString app = dir.filePath("app");
        ASSERT_TRUE(createDemo(app, config.path(), first ? kFirstSchema : QString()));
        const auto company = companyOf(app);
        const QStringList link{"DEVOLUCION_CHEQUES_ENLACE", "DEVOLUCION_CHEQUES_MARCA"};
        // With the triggers inactive, the rows below are stored unlinked.
        if (!first)
            for (const QString& trigger : link)
                execIn(company, "alter trigger " + trigger + " inactive");
        // One deposit, id 5001, on the account with code 01.
        execIn(company, "insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, "
                        "cons_fecha) select 5001, cuba_cod, 'CN', '005001', current_date - 3 "
                        "from cuentas_banco where cuba_codcta = '01'");
        // Both cheques marked returned, as the windows of the time left them.
        execIn(company, "insert into consigna_detalle (cons_id, code_item2, fopa_id, code_banco, "
                        "code_cuenta, code_numero, code_fecha, code_monto, code_devuelto) "
                        "select 5001, item, 2, '07', '2003', numero, current_date - 3, monto, 'S' "
                        "from (select 1 item, 'A1' numero, 500 monto from rdb$database union all "
                        "select 2, 'A2', 700 from rdb$database)");
        execIn(company,
               "insert into devolucion_cheques (dvch_id, cuba_cod, prba_pref, dvch_numdoc, "
               "dvch_banco, dvch_cuenta, dvch_nroch, dvch_fecha, dvch_monto, dvch_anulado, "
               "terc_nit) select id, c.cuba_cod, 'DV', numdoc, '07', '2003', numero, "
               "current_date - 1, monto, anulado, '79456123' from cuentas_banco c, (select 6001 "
               "id, '006001' numdoc, 'A1' numero, 500 monto, 'N' anulado from rdb$database "
               "union all select 6002, '006002', 'A2', 700, 'S' from rdb$database union all "
               "select 6003, '006003', 'A9', 900, 'N' from rdb$database) where c.cuba_codcta = "
               "'01'");
        // The triggers come back on and both databases return to version 17, so the upgrade runs
        // the link's step over rows stored unlinked.
        if (!first) {
            for (const QString& trigger : link)
                execIn(company, "alter trigger " + trigger + " active");
            execIn(company, "update version_esquema set vees_version = 17");
            execIn({qv::generalDatabasePath(app), "SYSDBA", ""},
                   "update version_esquema set vees_version = 17");
        }
        // The database holds everything later steps bring: only the steps up to the link's
        // run on it.
        const QString sql = dir.filePath("sql");
        if (!first) {
            copyTree(QStringLiteral(QUORVAN_SOURCE_SQL), sql);
            // Steps start with a three-digit number, so 901_prueba_tabla.sql reads as 901. Every
            // step above 18 is removed, so from version 17 only step 18 can run.
            QDir steps(sql + "/upgrade/company");
            for (const QString& step : steps.entryList({"*.sql"}, QDir::Files))
                if (step.left(3).toInt() > 18) steps.remove(step);
        }

        const Outcome r =
            admin({"actualizar", "--directorio", app}, config.path(), first ? QString() : sql);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const auto links = [&] {
            QStringList out;
            for (int id : {6001, 6002, 6003})
                out << valueIn(company,
                               "select coalesce(cons_id || '/' || code_item2, '-') from "
                               "devolucion_cheques where dvch_id = ?",
                               {id})
                           .toString();
            return out.join(' ');
        };
        const auto marks = [&] {
            return valueIn(company, "select list(code_devuelto, '') from (select code_devuelto "
                                    "from consigna_detalle where cons_id = 5001 order by "
                                    "code_item2)")
                .toString();
        };
        // Only the live return with a matching line is linked; the annulled return and the one
        // without a line stay unlinked.
        EXPECT_EQ(links(), "5001/1 - -");
        EXPECT_EQ(marks(), "SN");
        const QString stored = balances(company);
        // The rebuild must leave every month as it was, so the balances after the upgrade agree
        // with the documents.
        execIn(company, "execute procedure chequeo_saldos_bancos");
        EXPECT_EQ(balances(company), stored);

        // Linked, the return lives as one stored today: annulled, it gives its cheque back.
        execIn(company, "update devolucion_cheques set dvch_anulado = 'S' where dvch_id = 6001");
        EXPECT_EQ(marks(), "NN");
    }
}


// Replaces any earlier content; a file that cannot be opened fails the test.
void writeFile(const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

TEST(AdminCommand, TheDemoHoldsDocumentsOfEveryKindPostedAnnulledAndSound) {
    QTemporaryDir dir, config;
    const QString app = dir.filePath("app");
    ASSERT_TRUE(createDemo(app, config.path()));
    const auto company = companyOf(app);
    const auto count = [&](const QString& sql) { return valueIn(company, sql).toInt(); };
    // One document kind of account 03: its type code, its table, its id and annulled-flag columns,
    // and how many are live, annulled, and live without a voucher.
    struct Kind {
        int tido;
        QString table, id, flag;
        int live, annulled, unposted;
    };
    // The documents of account 03. Not posted: the cheque 000003, and the debit note the
    // server made from the transfer.
    const std::vector<Kind> kinds = {
        {71, "consigna", "cons_id", "cons_anulado", 1, 0, 0},
        {72, "cheques", "cheq_id", "cheq_anulado", 2, 1, 1},
        {73, "retiros", "reti_id", "reti_anulado", 1, 0, 0},
        {74, "notas_debito", "ndbc_id", "ndbc_anulado", 2, 0, 1},
        {75, "notas_credito", "ncbc_id", "ncbc_anulado", 1, 1, 0},
        {76, "traslados", "tras_id", "tras_anulado", 1, 0, 0},
        {77, "devolucion_cheques", "dvch_id", "dvch_anulado", 1, 0, 0},
    };
    for (const Kind& k : kinds) {
        // The clause ends with the flag column, so appending = 'N' or = 'S' picks the live or the
        // annulled documents.
        const QString of = QString(" from %1 d join cuentas_banco c on c.cuba_cod = d.cuba_cod "
                                   "where c.cuba_codcta = '03' and d.%2")
                               .arg(k.table, k.flag);
        EXPECT_EQ(count("select count(*)" + of + " = 'N'"), k.live) << k.tido;
        EXPECT_EQ(count("select count(*)" + of + " = 'S'"), k.annulled) << k.tido;
        // An annulled document keeps its reason and has no voucher.
        const QString voucher = QString("exists (select 1 from comprobante_encabezado e where "
                                        "e.enco_tiporef = %1 and e.enco_idref = d.%2)")
                                    .arg(k.tido)
                                    .arg(k.id);
        // audi_razon > '' holds only for a non-empty reason, so an annulment recorded without one
        // counts as missing.
        const QString reason = QString("exists (select 1 from auditoria a where a.tido_cod = %1 "
                                       "and a.audi_iddoc = d.%2 and a.audi_oper = 'A' and "
                                       "a.audi_razon > '')")
                                   .arg(k.tido)
                                   .arg(k.id);
        // Live documents without a voucher must match the unposted count: one cheque and one debit
        // note.
        EXPECT_EQ(count("select count(*)" + of + " = 'N' and not " + voucher), k.unposted)
            << k.tido;
        // No annulled document may have a voucher or lack an annulment reason.
        EXPECT_EQ(
            count("select count(*)" + of + " = 'S' and (" + voucher + " or not " + reason + ")"), 0)
            << k.tido;
    }
    // The unposted cheque is 000003 itself and not another cheque of the account.
    EXPECT_EQ(count("select count(*) from comprobante_encabezado e where e.enco_tiporef = 72 and "
                    "e.enco_idref = (select cheq_id from cheques h join cuentas_banco c on "
                    "c.cuba_cod = h.cuba_cod where c.cuba_codcta = '03' and h.cheq_numero = "
                    "'000003')"),
              0);
    // Every voucher balances; the returned cheque's deposit line is marked.
    EXPECT_EQ(count("select count(*) from (select enco_consec from comprobante_detalle group by "
                    "enco_consec having sum(code_debito) <> sum(code_credito))"),
              0);
    // The returned cheque's line on its deposit is the one marked.
    EXPECT_EQ(count("select count(*) from consigna_detalle where code_numero = '330001' and "
                    "code_devuelto = 'S'"),
              1);

    // A year of account 02: each of the seven kinds, movements in the twelve months before
    // this one and in this one once its first day is past (its first deposit is dated the
    // 1st, and nothing after yesterday), the levy (TIPOID 79) and the tax (78) among them, an
    // annulled cheque and a returned one; the closed account 04 only in its last months, long
    // ago. Nothing is dated after today, and no active account is ever below zero at a
    // month's end.
    const QString of02 = "from movimiento_banco m join cuentas_banco c on c.cuba_cod = "
                         "m.cuba_cod where c.cuba_codcta = '02' and m.anulado = 'N'";
    // All seven kinds appear among the live movements of account 02.
    EXPECT_EQ(count("select count(distinct tido_cod) " + of02), 7);
    // Months are keyed as year * 100 + month. On the first of the month nothing of this month
    // exists yet, so the count is 12 instead of 13.
    EXPECT_EQ(count("select count(distinct extract(year from fecha) * 100 + extract(month from "
                    "fecha)) " + of02),
              QDate::currentDate().day() > 1 ? 13 : 12);
    // current_date minus its day plus one is the first of this month; on day 15, 15 - 15 + 1 gives
    // day 1. Nothing may be older than twelve months before that day.
    EXPECT_EQ(count("select count(*) " + of02 + " and fecha < dateadd(-12 month to current_date "
                                                "- extract(day from current_date) + 1)"),
              0);
    for (const int tipoid : {78, 79})
        EXPECT_GT(count(QString("select count(*) %1 and tipoid = %2").arg(of02).arg(tipoid)), 0)
            << tipoid;
    // Exactly one annulled cheque on account 02.
    EXPECT_EQ(count("select count(*) from cheques h join cuentas_banco c on c.cuba_cod = "
                    "h.cuba_cod where c.cuba_codcta = '02' and h.cheq_anulado = 'S'"),
              1);
    // The returned cheque is linked to a deposit line whose mark is set.
    EXPECT_EQ(count("select count(*) from devolucion_cheques v join consigna_detalle d on "
                    "d.cons_id = v.cons_id and d.code_item2 = v.code_item2 join cuentas_banco c "
                    "on c.cuba_cod = v.cuba_cod where c.cuba_codcta = '02' and d.code_devuelto "
                    "= 'S'"),
              1);
    // The closed account 04 has no movement in the last eight months, though it has some (checked
    // next).
    EXPECT_EQ(count("select count(*) from movimiento_banco m join cuentas_banco c on c.cuba_cod "
                    "= m.cuba_cod where c.cuba_codcta = '04' and m.fecha > dateadd(-8 month to "
                    "current_date)"),
              0);
    EXPECT_GT(count("select count(*) from movimiento_banco m join cuentas_banco c on c.cuba_cod "
                    "= m.cuba_cod where c.cuba_codcta = '04'"),
              0);
    EXPECT_EQ(count("select count(*) from movimiento_banco where fecha > current_date"), 0);
    // For each stored month of an account whose state is N, the running sum of debits minus
    // credits up to that month must not be below zero.
    EXPECT_EQ(count("select count(*) from saldos_banco s join cuentas_banco c on c.cuba_cod = "
                    "s.cuba_cod where c.cuba_estado = 'N' and (select sum(t.saba_debitos - "
                    "t.saba_creditos) from saldos_banco t where t.cuba_cod = s.cuba_cod and "
                    "t.saba_ano * 100 + t.saba_mes <= s.saba_ano * 100 + s.saba_mes) < 0"),
              0);
    // The stored balances are those the documents give.
    const Outcome check =
        admin({"recalcular", "--directorio", app, "--solo-revisar"}, config.path());
    // Exit code 0 from the check alone means the recalculation found no month to mend.
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
}

TEST(AdminCommand, RecalculationListsTheDamagedMonthsThenMendsThem) {
    QTemporaryDir dir, config;
    const QString app = dir.filePath("app");
    ASSERT_TRUE(createDemo(app, config.path()));
    const auto company = companyOf(app);
    // The distinct stored months are read before any change; months[0] is the one damaged below.
    const auto months = [&] {
        qv::fb::Database db;
        db.connect(company);
        qv::fb::Transaction tra(db);
        return qv::fb::selectAll(tra, "select distinct cuba_cod, saba_ano, saba_mes from "
                                      "saldos_banco order by 1, 2, 3");
    }();
    // The damage below needs at least one stored month.
    ASSERT_GE(months.size(), 1u);
    // A month of its own for the deletion.
    execIn(company,
           "insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
           "ncbc_fecha, ncbc_monto) values (7001, ?, 'NC', '700001', '2027/03/05', 80)",
           {months[0][0]});
    // Taken after the credit note stored its month, so this is the state the recalculation must
    // come back to.
    const QString sound = balances(company);
    // First damage: one month's credits go up by ten. The row's three values fill the three
    // placeholders in order.
    execIn(company,
           "update saldos_banco set saba_creditos = saba_creditos + 10 where "
           "cuba_cod = ? and saba_ano = ? and saba_mes = ?",
           months[0]);
    // Second damage: the credit note's month loses its row while the note still exists.
    execIn(company,
           "delete from saldos_banco where cuba_cod = ? and saba_ano = 2027 and "
           "saba_mes = 3",
           {months[0][0]});
    // Third damage: a month holding debits that no document gives, stored under another user.
    execIn(company,
           "insert into saldos_banco (cuba_cod, saba_ano, saba_mes, saba_debitos, "
           "saba_creditos, saba_usuario) values (?, 1999, 7, 5, 0, 'OTRO')",
           {months[0][0]});
    const QString damaged = balances(company);

    // A check alone must list the three months, end with their count, exit 1 and change nothing.
    Outcome r = admin({"recalcular", "--directorio", app, "--solo-revisar"}, config.path());
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    QStringList lines = r.out.trimmed().split('\n');
    EXPECT_EQ(lines.filter(QRegularExpression("^  cuenta ")).size(), 3) << r.out.toStdString();
    // The invented month shows with its stored amount written to two decimals.
    EXPECT_TRUE(r.out.contains("cuenta " + months[0][0].toString() + " 1999/07: guardado 5.00"))
        << r.out.toStdString();
    EXPECT_EQ(lines.back(), "3");
    EXPECT_EQ(balances(company), damaged);

    // Mending exits 1 and reports the same 3, the months it found; a second run finds none and
    // exits 0.
    r = admin({"recalcular", "--directorio", app}, config.path());
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed().split('\n').back(), "3");
    r = admin({"recalcular", "--directorio", app}, config.path());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed().split('\n').back(), "0");
    // The months that were sound keep their rows; the mended ones are whole again.
    QStringList soundRows = sound.split('\n'), now = balances(company).split('\n');
    // The invented month is gone, the deleted month is back and the altered month is whole again,
    // so the text equals the sound state.
    EXPECT_EQ(now, soundRows);
}

TEST(AdminCommand, StepsRunInOrderEachInOneTransactionWithTheVersionMark) {
    QTemporaryDir dir, config;
    const QString app = dir.filePath("app");
    const QString sql = dir.filePath("sql");
    // A private copy of the schema tree, so test steps can be added without touching the source.
    copyTree(QStringLiteral(QUORVAN_SOURCE_SQL), sql);
    // mkpath succeeds whether or not the folder already exists.
    QDir().mkpath(sql + "/upgrade/company");
    // The installation comes from the first schema, so an upgrade runs the real steps and then the
    // test ones.
    ASSERT_EQ(admin({"crear", "--directorio", app, "--sin-escritura-forzada"}, config.path(),
                    kFirstSchema)
                  .exitCode,
              0);
    const auto company = companyOf(app);
    const qv::fb::ConnectionParams general{qv::generalDatabasePath(app), "SYSDBA", ""};
    // Two steps above every real one, with a gap between them; the second fails halfway.
    writeFile(sql + "/upgrade/company/901_prueba_tabla.sql",
              "CREATE TABLE PRUEBA_PASO (N INTEGER);\n");
    // The second statement names a table that does not exist, so step 903 fails after its first
    // statement.
    writeFile(sql + "/upgrade/company/903_prueba_columna.sql",
              "ALTER TABLE CHEQUES ADD CHEQ_PRUEBA INTEGER;\n"
              "INSERT INTO NO_EXISTE (N) VALUES (1);\n");

    Outcome r = admin({"actualizar", "--directorio", app}, config.path(), sql);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("903_prueba_columna.sql")) << r.err.toStdString();
    // Step 901 stayed committed while 903 was undone whole: the table exists, but the column added
    // by 903's first statement does not.
    EXPECT_EQ(versionOf(company), 901);
    EXPECT_FALSE(valueIn(company, "select 1 from rdb$relations where rdb$relation_name = "
                                  "'PRUEBA_PASO'")
                     .isNull());
    EXPECT_TRUE(valueIn(company, "select 1 from rdb$relation_fields where rdb$field_name = "
                                 "'CHEQ_PRUEBA'")
                    .isNull());

    // With the failing statement gone the step runs. Step 901 is not run again, since its table
    // already exists and creating it twice would fail.
    writeFile(sql + "/upgrade/company/903_prueba_columna.sql",
              "ALTER TABLE CHEQUES ADD CHEQ_PRUEBA INTEGER;\n");
    r = admin({"actualizar", "--directorio", app}, config.path(), sql);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(versionOf(company), 903);
    // Both databases carry the version mark of the last step.
    EXPECT_EQ(versionOf(general), 903);
    EXPECT_FALSE(valueIn(company, "select 1 from rdb$relation_fields where rdb$field_name = "
                                  "'CHEQ_PRUEBA'")
                     .isNull());

    // A database newer than the program is left as it is.
    execIn(company, "update version_esquema set vees_version = 950");
    // The program's version here is 903, its highest step, so a database at 950 is refused and
    // keeps its mark.
    r = admin({"actualizar", "--directorio", app}, config.path(), sql);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("más nueva que la de este programa (903)")) << r.err.toStdString();
    EXPECT_EQ(versionOf(company), 950);
}

TEST(AdminCommand, BackupIsProvedAndARestoreChecksItsRowsBeforeReplacingAnything) {
    QTemporaryDir dir, config;
    const QString app = dir.filePath("app");
    const QString backups = dir.filePath("respaldos");
    ASSERT_TRUE(createDemo(app, config.path()));
    const auto company = companyOf(app);
    // The settings count must be above zero so that the tampered count below differs from it.
    const int settings =
        static_cast<int>(valueIn(company, "select count(*) from configuracion").toInt());
    ASSERT_GT(settings, 0);

    Outcome r = admin({"respaldo", "--directorio", app, "--destino", backups}, config.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The backup holds both databases and a file of row counts.
    for (const QString name : {"general.fbk", "001.fbk", "conteos.txt"})
        EXPECT_TRUE(QFile::exists(backups + "/" + name)) << name.toStdString();
    // Emptied so that a restore which replaced anything would show at once.
    execIn(company, "delete from configuracion");

    // Counts that do not match the backup: nothing is restored.
    QFile counts(backups + "/conteos.txt");
    ASSERT_TRUE(counts.open(QIODevice::ReadOnly));
    const QString kept = QString::fromUtf8(counts.readAll());
    counts.close();
    QString tampered = kept;
    // The count for the company's settings table goes from n to n + 1. ASSERT_NE proves the line
    // was found and changed.
    tampered.replace(QString("001 CONFIGURACION %1").arg(settings),
                     QString("001 CONFIGURACION %1").arg(settings + 1));
    ASSERT_NE(tampered, kept);
    writeFile(backups + "/conteos.txt", tampered);
    r = admin({"restaurar", "--directorio", app, "--origen", backups}, config.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("no coincide")) << r.err.toStdString();
    // The refused restore left the emptied table as it was.
    EXPECT_EQ(valueIn(company, "select count(*) from configuracion").toInt(), 0);

    writeFile(backups + "/conteos.txt", kept);
    r = admin({"restaurar", "--directorio", app, "--origen", backups}, config.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // With the true counts, the restore brings every setting back.
    EXPECT_EQ(valueIn(company, "select count(*) from configuracion").toInt(), settings);
}

} // namespace

// A nightly job writes a report of the demo company: the statement as a PDF, read back as
// text, and the movements as CSV under the export's captions; an unknown report is refused.
TEST(AdminCommand, WritesAReportToAPdfOrACsv) {
    QTemporaryDir dir, config;
    const QString app = dir.filePath("app");
    ASSERT_EQ(
        admin({"crear", "--directorio", app, "--demo", "--sin-escritura-forzada", "--sin-registro"},
              config.path())
            .exitCode,
        0);
    QString deposit;
    {
        qv::fb::Database company;
        company.connect({qv::companyDatabasePath(app, "001"), "AUXILIAR", "", qv::kClerkRole});
        qv::fb::Transaction tra(company);
        // The deposit's total, formatted as the report prints it, is the figure that both the
        // movement and the final balance must show.
        deposit = qv::fb::selectValue(tra, "select sum(code_monto) from consigna_detalle d join "
                                           "consigna c on c.cons_id = d.cons_id where "
                                           "c.cons_numero = '000147'")
                      .toDecimal()
                      .formatted();
    }
    ASSERT_FALSE(deposit.isEmpty());
    // From forty days back to today, written in the format the command takes.
    const QString from = QDate::currentDate().addDays(-40).toString("yyyy/MM/dd");
    const QString to = QDate::currentDate().toString("yyyy/MM/dd");
    const QStringList range = {"--directorio", app,  "--cuenta", "01",
                               "--desde",      from, "--hasta",  to};
    const QString pdf = dir.filePath("estado.pdf");
    Outcome r = admin(QStringList{"informe", "estcuenta"} + range + QStringList{"--salida", pdf},
                      config.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QProcess text;
    // -layout keeps the page's line structure, and "-" sends the text to standard output.
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString& expected :
         {QString("Estado de cuenta"), QString("Cuentas:01...01 Fechas: " + from + "..." + to),
          QString("Banco: BANCO DE BOGOTA"), QString("Consignación"), deposit,
          "Saldo final: " + deposit, QString("Usuario: ADMIN")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n"
                                                << printed.toStdString();

    const QString csv = dir.filePath("movimientos.csv");
    r = admin(QStringList{"informe", "movcuentacon"} + range + QStringList{"--salida", csv},
              config.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // CSV rows end in CR LF, and empty pieces are skipped, so the trailing terminator adds no
    // line.
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // Exactly a header and one movement are expected in the range for account 01.
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "Fecha,Tipo,Prefijo,Número,Débito,Crédito,Saldo,Concepto,# Cuenta,"
                        "Titular,Código Cta.,Saldo Inicial,Código,Egreso,Beneficiario");
    // The single movement is the deposit, dated yesterday.
    EXPECT_TRUE(lines[1].startsWith(QDate::currentDate().addDays(-1).toString("yyyy/MM/dd") +
                                    ",CONSIGNA,CN,000147,"))
        << lines[1].toStdString();

    r = admin(QStringList{"informe", "nada"} + range + QStringList{"--salida", csv}, config.path());
    // An unknown report exits 2, distinct from the 1 that the refusals in the other tests give.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("No existe el informe nada")) << r.err.toStdString();
}
