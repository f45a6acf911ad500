/*
 * Builds, or reuses, a generated demo company for the benchmarks, and provides small timing and
 * process-counter helpers. generateCompany runs the installer, adds 50 bank accounts with their
 * voucher prefixes and writes the documents in batches through an SQL block while the document
 * triggers are off. It then turns the triggers back on, rebuilds the stored balances, restarts the
 * sequences, refreshes index statistics and finally enables forced writes once its attachment is
 * closed. companyFromArguments wraps this with argument parsing and settings registration; the
 * other helpers time cursors and read Linux /proc counters.
 */
#include "BenchCompany.h"

#include "admin/Installer.h"
#include "platform/ScriptRunner.h"
#include "shell/LaunchArgs.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace qv::bench {

namespace {

// The documents are written with the document triggers switched off and the stored
// balances rebuilt at the end: the same rows the triggers would leave, in a fraction of
// the time.
const char* kGenerate = R"(
EXECUTE BLOCK (N INTEGER = ?) AS
DECLARE I INTEGER = 1;
DECLARE K INTEGER;
DECLARE CUENTA INTEGER;
DECLARE FECHA DATE;
DECLARE NUMERO VARCHAR(8);
DECLARE MONTO DECIMAL(15,2);
DECLARE TIPO INTEGER;
DECLARE CODIGO CHAR(3);
DECLARE PREF VARCHAR(4);
DECLARE ANTES INTEGER; -- the vouchers of the demo come first
BEGIN
  SELECT COALESCE(MAX(ENCO_CONSEC), 0) FROM COMPROBANTE_ENCABEZADO INTO :ANTES;
  WHILE (I <= N) DO
  BEGIN
    K = MOD(I, 10);
    CUENTA = 101 + MOD(I, 50);
    FECHA = DATEADD(MOD(I * 7919, 1826) DAY TO DATE '2021-01-01');
    NUMERO = LPAD(CAST(I AS VARCHAR(8)), 8, '0');
    MONTO = 1000 + MOD(I * 37, 900000);
    IF (K < 5) THEN
    BEGIN
      TIPO = 72;
      INSERT INTO CHEQUES (CHEQ_ID, CUBA_COD, PRBA_PREF, CHEQ_NUMERO, CHEQ_FECHA, CHEQ_MONTO,
                           CHEQ_GMFPORC, CHEQ_GMFMONTO, CHEQ_CONCEPTO, CHEQ_USUARIO)
      VALUES (:I, :CUENTA, 'BK', :NUMERO, :FECHA, :MONTO, 4, ROUND(:MONTO * 4 / 1000, 0),
              'PAGO A PROVEEDOR', 'AUXILIAR');
    END
    ELSE IF (K < 7) THEN
    BEGIN
      TIPO = 75;
      INSERT INTO NOTAS_CREDITO (NCBC_ID, CUBA_COD, PRBA_PREF, NCBC_NUMERO, NCBC_FECHA, NCBC_MONTO,
                                 NCBC_CONCEPTO, NCBC_USUARIO)
      VALUES (:I, :CUENTA, 'BK', :NUMERO, :FECHA, :MONTO, 'ABONO DE CLIENTE', 'AUXILIAR');
    END
    ELSE IF (K = 7) THEN
    BEGIN
      TIPO = 74;
      INSERT INTO NOTAS_DEBITO (NDBC_ID, CUBA_COD, PRBA_PREF, NDBC_NUMERO, NDBC_FECHA, NDBC_MONTO,
                                NDBC_IVAPORC, NDBC_IVAMONTO, NDBC_CONCEPTO, NDBC_USUARIO)
      VALUES (:I, :CUENTA, 'BK', :NUMERO, :FECHA, :MONTO, 0, 0, 'COMISION BANCARIA', 'AUXILIAR');
    END
    ELSE IF (K = 8) THEN
    BEGIN
      TIPO = 76;
      INSERT INTO TRASLADOS (TRAS_ID, CUBA_COD, PRBA_PREF, TRAS_NUMERO, TRAS_FECHA, TRAS_MONTO,
                             TRAS_CTADEST, TRAS_CONCEPTO, TRAS_USUARIO)
      VALUES (:I, :CUENTA, 'BK', :NUMERO, :FECHA, :MONTO, 101 + MOD(:I + 1, 50),
              'TRASLADO ENTRE CUENTAS', 'AUXILIAR');
    END
    ELSE
    BEGIN
      TIPO = 71;
      INSERT INTO CONSIGNA (CONS_ID, CUBA_COD, PRBA_PREF, CONS_NUMERO, CONS_FECHA, CONS_CONCEPTO,
                            CONS_USUARIO)
      VALUES (:I, :CUENTA, 'BK', :NUMERO, :FECHA, 'CONSIGNACION DEL DIA', 'AUXILIAR');
      INSERT INTO CONSIGNA_DETALLE (CONS_ID, CODE_ITEM2, FOPA_ID, CODE_MONTO)
      VALUES (:I, 1, 1, :MONTO);
    END
    CODIGO = IIF(TIPO IN (71, 75), 'CI', 'CE');
    PREF = 'G' || MOD(I, 50);
    INSERT INTO CONTABILIZACION (CNTB_ID, CNTB_TIPOREF, CNTB_IDREF, CNTB_PREFREF, CNTB_NUMREF,
                                 CNTB_FECHA, CNTB_TIPOCOMP, CNTB_PREFCNT, CNTB_NUMERO,
                                 CNTB_REF, CNTB_CONCEPTO)
    VALUES (:I, :TIPO, :I, 'BK', :NUMERO, REPLACE(CAST(:FECHA AS VARCHAR(10)), '-', ''), :CODIGO,
            :PREF, LPAD(CAST(:I / 50 + 1 AS VARCHAR(6)), 6, '0'), :NUMERO, 'DOCUMENTO BANCARIO');
    INSERT INTO CONTABILIZACION_DET (CNTB_ID, CNDE_ITEM, CNDE_CUENTA, CNDE_DEBITOS, CNDE_CREDITOS)
    VALUES (:I, 1, '11100501', IIF(:TIPO IN (71, 75), :MONTO, 0), IIF(:TIPO IN (71, 75), 0, :MONTO));
    INSERT INTO CONTABILIZACION_DET (CNTB_ID, CNDE_ITEM, CNDE_CUENTA, CNDE_DEBITOS, CNDE_CREDITOS)
    VALUES (:I, 2, '220505', IIF(:TIPO IN (71, 75), 0, :MONTO), IIF(:TIPO IN (71, 75), :MONTO, 0));
    INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA,
                                        ENCO_CONCEPTO, ENCO_REFER, ENCO_TIPOREF, ENCO_IDREF)
    VALUES (:ANTES + :I, :CODIGO, :PREF, LPAD(CAST(:I / 50 + 1 AS VARCHAR(6)), 6, '0'),
            REPLACE(CAST(:FECHA AS VARCHAR(10)), '-', ''), 'DOCUMENTO BANCARIO', :NUMERO, :TIPO, :I);
    INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO)
    VALUES (:ANTES + :I, 1, '11100501', IIF(:TIPO IN (71, 75), :MONTO, 0), IIF(:TIPO IN (71, 75), 0, :MONTO));
    INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO)
    VALUES (:ANTES + :I, 2, '220505', IIF(:TIPO IN (71, 75), 0, :MONTO), IIF(:TIPO IN (71, 75), :MONTO, 0));
    I = I + 1;
  END
END
)";

// For K from 0 to 49 this adds account 101+K on the lowest bank code in BANCOS, plus CE and CI
// prefixes 'G'||K. These match the accounts 101+MOD(I,50) and prefixes 'G'||MOD(I,50) that
// kGenerate writes.
const char* kAccounts = R"(
EXECUTE BLOCK AS
DECLARE K INTEGER = 0;
BEGIN
  WHILE (K < 50) DO
  BEGIN
    INSERT INTO CUENTAS_BANCO (CUBA_COD, BANC_COD, CUBA_CODCTA, CUBA_NUMERO, CUBA_TITULAR,
                               CUBA_CTACONTA, CUBA_GMFPOR, CUBA_ESTADO, SUCU_ID)
    SELECT 101 + :K, MIN(BANC_COD), 'X' || LPAD(CAST(:K AS VARCHAR(2)), 2, '0'),
           '9000' || :K, 'COMERCIALIZADORA ANDINA', '11100501', 4, 'N', 0 FROM BANCOS;
    INSERT INTO PREFIJOS_CONTA (TICO_COD, PRCO_PREF, PRCO_AUTO, PREF_NUMERO)
    VALUES ('CE', 'G' || :K, 'S', '000001');
    INSERT INTO PREFIJOS_CONTA (TICO_COD, PRCO_PREF, PRCO_AUTO, PREF_NUMERO)
    VALUES ('CI', 'G' || :K, 'S', '000001');
    K = K + 1;
  END
END
)";

} // namespace

// The names are read and that transaction committed before any ALTER runs. Each ALTER then commits
// on its own, so an error partway leaves the earlier triggers already switched.
void setDocumentTriggers(fb::Database& db, bool active) {
    fb::Transaction tra(db);
    std::vector<QString> names;
    // System-table names are padded CHAR columns, hence trim on both the name and the relation.
    for (const auto& row : fb::selectAll(
             tra, "select trim(rdb$trigger_name) from rdb$triggers where rdb$system_flag = 0 "
                  "and trim(rdb$relation_name) in ('CHEQUES', 'NOTAS_CREDITO', 'NOTAS_DEBITO', "
                  "'TRASLADOS', 'CONSIGNA', 'CONSIGNA_DETALLE', 'RETIROS', "
                  "'DEVOLUCION_CHEQUES')"))
        names.push_back(row[0].toString());
    tra.commit();
    for (const QString& name : names) {
        fb::Transaction ddl(db);
        ddl.execute(QString("alter trigger %1 %2").arg(name, active ? "active" : "inactive"));
        ddl.commit();
    }
}

// Only the database file's existence is checked, so a folder generated with another document count
// is returned unchanged. The early return keeps the default account range 101..150.
BenchCompany generateCompany(const QString& directory, int documents) {
    if (QFileInfo::exists(companyDatabasePath(directory, "001")))
        return {directory, {companyDatabasePath(directory, "001"), "SYSDBA", ""}};
    InstallationPlan plan;
    plan.directory = directory;
    plan.company = "001";
    plan.companyName = "Comercializadora Andina S.A.S.";
    plan.sqlRoot = defaultSqlRoot();
    plan.demo = true;
    // The demo's own vouchers stay; kGenerate numbers its vouchers after their highest
    // ENCO_CONSEC.
    plan.demoDocuments = false; // the generator writes its own
    plan.forcedWrites = false;
    createInstallation(plan);

    BenchCompany company;
    company.directory = directory;
    company.company = {companyDatabasePath(directory, "001"), "SYSDBA", ""};
    fb::Database db;
    db.connect(company.company);
    {
        fb::Transaction tra(db);
        tra.execute(kAccounts);
        tra.commit();
    }
    setDocumentTriggers(db, false);
    for (int done = 0; done < documents;) {
        // Batches keep one transaction's undo log small.
        const int batch = std::min(100000, documents - done);
        fb::Transaction tra(db);
        // The text replace rewrites only the declaration of I's start value; N is bound as the
        // single parameter.
        tra.execute(QString(kGenerate).replace("I INTEGER = 1", QString("I INTEGER = %1").arg(done + 1)),
                    {done + batch});
        tra.commit();
        done += batch;
    }
    // Triggers must be back on before the balance rebuild, which replaces what the disabled
    // triggers would have stored.
    setDocumentTriggers(db, true);
    {
        fb::Transaction tra(db);
        tra.execute("execute procedure chequeo_saldos_bancos");
        // The clerks' documents take identifiers above every generated or bulk-loaded one.
        for (const char* generator : {"gen_consigna", "gen_cheque", "gen_retiro",
                                      "gen_nota_db_banco", "gen_nota_cr_banco", "gen_traslado",
                                      "gen_dev_cheques"})
            tra.execute(QString("alter sequence %1 restart with 5000000").arg(generator));
        tra.execute(QString("alter sequence gen_contabilizacion restart with %1").arg(documents + 1));
        tra.execute(QString("alter sequence gen_comprobante restart with %1").arg(documents + 1));
        tra.commit();
    }
    {
        // Fresh index statistics, as a database in use would have.
        fb::Transaction tra(db);
        std::vector<QString> indexes;
        // Names are collected before running any SET STATISTICS, because the statements run in the
        // same transaction as the read.
        for (const auto& row :
             fb::selectAll(tra, "select trim(rdb$index_name) from rdb$indices where "
                                "rdb$system_flag = 0"))
            indexes.push_back(row[0].toString());
        for (const QString& index : indexes) tra.execute("set statistics index " + index);
        tra.commit();
    }
    // Written through to disk at every commit, as an installation in use is.
    db.disconnect();
    // This acts on the connection parameters and is called only after this attachment is closed.
    fb::Database::setForcedWrites(company.company, true);
    return company;
}

// The vector is taken by value, so sorting leaves the caller's list untouched. For an even count
// the upper middle is returned: {1,2,3,4} gives index 2, which is 3. An empty list gives 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double msSince(const QElapsedTimer& t) {
    // Example: 2,500,000 ns elapsed gives 2.5 ms.
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The timed span covers starting the transaction, preparing, opening and fetching. msSince is
// evaluated before stmt and tra are destroyed, so ending the transaction is not timed.
double rawRead(fb::Database& db, const QString& sql, int rows, int* read) {
    QElapsedTimer t;
    t.start();
    fb::Transaction tra(db, fb::TransactionOptions::lookup());
    fb::Statement stmt(tra, sql);
    stmt.open();
    int n = 0;
    // rows 0 means no limit; otherwise fetching stops after rows fetches or when the cursor runs
    // out.
    while ((rows == 0 || n < rows) && stmt.fetch())
        ++n;
    if (read) *read = n;
    return msSince(t);
}

// Example: the line "VmRSS:   1234 kB" becomes "1234 kB" after the field and trim, and its first
// space-separated word gives 1234. Returns -1 when the file can't be opened or the field is
// missing.
long statusKb(const char* field) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').front().toLong();
    return -1;
}

WriteCount writesSoFar() {
    QFile io("/proc/self/io");
    WriteCount count;
    // When the file can't be opened both counts stay 0.
    if (!io.open(QIODevice::ReadOnly)) return count;
    for (const QByteArray& line : io.readAll().split('\n')) {
        // 6 and 12 are the lengths of the prefixes "syscw:" and "write_bytes:".
        if (line.startsWith("syscw:")) count.calls = line.mid(6).trimmed().toLongLong();
        if (line.startsWith("write_bytes:")) count.bytes = line.mid(12).trimmed().toLongLong();
    }
    return count;
}

void registerDirectory(const BenchCompany& company, const QString& configDirectory) {
    // setPath applies process-wide to every INI user-scope QSettings created afterwards, so later
    // reads by the application find this file.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configDirectory);
    QSettings(QSettings::IniFormat, QSettings::UserScope, "KVT", "Quorvan")
        .setValue("Directorio", company.directory);
}

BenchCompany companyFromArguments(int argc, char** argv, const QTemporaryDir& temp,
                                  int& documents) {
    // atoi yields 0 for non-numeric text, which generates no documents.
    documents = argc > 1 ? atoi(argv[1]) : 1000000;
    // The default folder lives inside temp and is removed with it, so a company is only reused
    // across runs when a folder is given.
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.filePath("co");
    BenchCompany company = generateCompany(folder, documents);
    registerDirectory(company, temp.filePath("config"));
    return company;
}

} // namespace qv::bench
