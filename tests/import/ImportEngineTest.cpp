/*
 * Exercises the importer end to end against a demo company database. Each test writes a text file
 * into a test installation, fills import::Options and runs import::check or import::store. It then
 * compares the Result's refusals, counts, preview and log with expected values, and queries the
 * company's tables to see what was stored. The table-driven test builds a fresh installation for
 * every case, so document numbers such as 5 can repeat between cases. The other tests share the
 * fixture's installation and the connection opened in SetUp, so within one test a later store sees
 * the rows an earlier one wrote. Further tests cover separator detection, chosen encodings,
 * fixed-width mappings, batch commits with progress and cancellation, account files and saved
 * import profiles.
 */
#include "import/Importer.h"
#include "import/Profiles.h"
#include "import/TextReader.h"
#include "platform/Firebird.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>

using namespace qv;
using namespace qv::test;

namespace {

// The demo company: account "02" has cheque prefix CH at 000001, "01" is another active
// account; the lock date is 2000/01/01. The demo layout of movements reads the type from
// column 1, then account, prefix, number, date, concept, amount, beneficiary, voucher.
class ImportEngineTest : public ::testing::Test {
  protected:
    // Installation the fixture's helpers read from and write files into; db is connected to its
    // AUXILIAR company before each test body runs.
    TestInstallation inst;
    fb::Database db;

    // Connecting here means every test may use db at once, and check or store run against this
    // installation's rows.
    void SetUp() override { db.connect(inst.company("AUXILIAR")); }

    QString write(const QByteArray& bytes, const QString& name = "archivo.txt") {
        // Files land in the installation's own directory, so each test's files go away with it;
        // the default name is reused across calls.
        const QString path = QDir(inst.directory()).filePath(name);
        QFile f(path);
        // Truncate matters because callers reuse the same name: a shorter file must fully replace
        // a longer earlier one, or its tail would survive as extra lines.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    import::Options movements(const QString& path) { import::Options o;
    // movements gives the settings the demo layout expects: semicolon fields, comma decimals, user
    // AUXILIAR and this installation as application directory; callers override single fields
    // afterwards.
    o.kind = import::Kind::Movimientos;
    o.file = path;
    o.separator = u';';
    o.decimalSeparator = u',';
    o.user = "AUXILIAR";
    o.applicationDirectory = inst.directory();
    return o;
} QString text(const QString& sql) {
    return inst.value(sql).toString();
}
}; // namespace

// One expected refusal: the 1-based line of the file and the exact reason text the importer must
// give.
struct Refused {
    int64_t line;
    QString reason;
};

// One row of the table-driven test; fileRefusal is empty when the file as a whole must be
// accepted, and stored is the expected accepted count.
struct Case {
    const char* name;
    QByteArray file;
    QString fileRefusal;
    std::vector<Refused> refused;
    int stored;
    QString check = {};    // a query answering one value after the import
    QString expected = {}; // that value
    // A null delimiter means no quote character is in use, so only the cases that set u'"' read
    // quoted fields.
    QChar delimiter = {};
    QChar separator = u';';
};

TEST_F(ImportEngineTest, EachFileGivesItsOutcome) {
    // Numbers are written short, such as 123, and checked padded to six digits, such as '000123',
    // so each check also proves the padding.
    const Case cases[] = {
        {"cheque on an existing prefix, number completed",
         "72;02;CH;123;2024/03/05;PAGO;1500\n",
         "",
         {},
         1,
         "select cheq_monto || ' ' || cheq_usuario || ' ' || cheq_anulado from cheques c join "
         "cuentas_banco b on b.cuba_cod = c.cuba_cod where b.cuba_codcta = '02' and "
         "c.prba_pref = 'CH' and c.cheq_numero = '000123' and c.cheq_id > 0",
         "1500.00 AUXILIAR N"},
        {"a transfer is not importable",
         "76;02;TR;5;2024/03/05;X;10\n",
         "",
         {{1, "Tipo de documento no importable: 76"}},
         0},
        {"amount zero",
         "75;02;NC;5;2024/03/05;X;0\n",
         "",
         {{1, "No puede grabar un documento en cero."}},
         0},
        {"adjacent separators give an empty field",
         "75;02;NC;77;2024/03/05;;250,5\n",
         "",
         {},
         1,
         "select coalesce(ncbc_concepto, 'nulo') || '|' || ncbc_monto from notas_credito where "
         "ncbc_numero = '000077' and prba_pref = 'NC'",
         "|250.50"},
        {"the last line without a line end counts",
         "75;02;NC;78;2024/03/05;A;1\n75;02;NC;79;2024/03/05;B;2",
         "",
         {},
         2,
         "select count(*) from notas_credito where ncbc_numero in ('000078', '000079')",
         "2"},
        {"a lone CR ends a line and eats nothing",
         "75;02;NC;80;2024/03/05;A;1\r75;02;NC;81;2024/03/05;B;2\r\n\r\n",
         "",
         {},
         2,
         "select count(*) from notas_credito where ncbc_numero in ('000080', '000081')",
         "2"},
        {"a deposit gets one cash line with the whole amount",
         "71;02;CN;900;2024/03/05;DEP;1234,56\n",
         "",
         {},
         1,
         "select count(*) || ' ' || min(d.fopa_id) || ' ' || sum(d.code_monto) || ' ' || "
         "min(d.code_fecha) from consigna c join consigna_detalle d on d.cons_id = c.cons_id "
         "where c.cons_numero = '000900' and c.cons_id > 0",
         "1 1 1234.56 2024-03-05"},
        {"the chosen separator is not the file's",
         "75,02,NC,5,2024/03/05,X,1\n75,02,NC,6,2024/03/05,X,1\n",
         "El archivo no usa el separador elegido; parece usar coma.",
         {},
         0},
        {"a quoted separator stays in its field",
         "74;02;ND;55;2024/03/05;\"GASTOS; \"\"VARIOS\"\"\";300\n",
         "",
         {},
         1,
         "select ndbc_concepto || '|' || ndbc_monto from notas_debito where ndbc_numero = "
         "'000055' and ndbc_id > 0",
         "GASTOS; \"VARIOS\"|300.00",
         u'"'},
        {"a quote left open refuses the file",
         "75;02;NC;5;2024/03/05;A;1\n75;02;NC;6;2024/03/05;\"B;1\n",
         "Comillas sin cerrar desde la línea 2.",
         {},
         0,
         "",
         "",
         u'"'},
        {"52 fields",
         "75;02;NC;5;2024/03/05;A;1" + QByteArray(45, ';') + "\n",
         "",
         {{1, "La línea tiene más de 51 campos."}},
         0},
        {"a field of 256 characters",
         "75;02;NC;5;2024/03/05;" + QByteArray(256, 'A') + ";1\n",
         "",
         {{1, "Un campo tiene más de 255 caracteres."}},
         0},
        {"a NUL byte refuses the file",
         QByteArrayLiteral("75;02;NC;5;2024/03/05;A;1\n75;02;NC;6;2024/03/05;A\0;1\n"),
         "El archivo no es de texto (línea 2).",
         {},
         0},
        {"Latin-1 is read as Windows-1252",
         "75;02;NC;7;2024/03/05;\xD1"
         "AND\xDA \x80;1\n",
         "",
         {},
         1,
         "select ncbc_concepto from notas_credito where ncbc_numero = '000007' and ncbc_id > 0",
         "ÑANDÚ €"},
        {"UTF-8 with a byte order mark",
         "\xEF\xBB\xBF"
         "75;02;NC;8;2024/03/05;ÑANDÚ;1\n",
         "",
         {},
         1,
         "select ncbc_concepto from notas_credito where ncbc_numero = '000008' and ncbc_id > 0",
         "ÑANDÚ"},
        {"a date that does not exist",
         "75;02;NC;5;2024/02/30;A;1\n",
         "",
         {{1, "Fecha inválida: 2024/02/30"}},
         0},
        {"a date in another shape",
         "75;02;NC;5;05/03/2024;A;1\n",
         "",
         {{1, "Fecha inválida: 05/03/2024"}},
         0},
        {"a date before the lock date",
         "75;02;NC;5;1999/12/31;A;1\n",
         "",
         {{1, "La compañía esta bloqueada a: 2000/01/01"}},
         0},
        {"an amount with thousands separator",
         "75;02;NC;5;2024/03/05;A;1.500,00\n",
         "",
         {{1, "Monto con separador de miles: 1.500,00"}},
         0},
        {"an amount with three decimals",
         "75;02;NC;5;2024/03/05;A;10,125\n",
         "",
         {{1, "Monto con más de dos decimales: 10,125"}},
         0},
        {"a negative amount",
         "75;02;NC;5;2024/03/05;A;-10\n",
         "",
         {{1, "El monto no puede ser negativo: -10"}},
         0},
        {"a header line is refused, the rest stored",
         "TIPO;CUENTA;PREFIJO;NUMERO;FECHA;CONCEPTO;MONTO\n75;02;NC;9;2024/03/05;A;1\n",
         "",
         {{1, "Tipo de documento no importable: TIPO"}},
         1},
        {"unknown account and missing data",
         "75;99;NC;5;2024/03/05;A;1\n75;02;;5;2024/03/05;A;1\n75;02;NC;;;A;1\n",
         "",
         {{1, "Cuenta de banco no encontrada."},
          {2, "Faltan datos: prefijo"},
          {3, "Faltan datos: número, fecha"}},
         0},
        {"the same document twice in the file",
         "73;02;RT;40;2024/03/05;A;5\n73;02;RT;000040;2024/03/05;A;5\n",
         "",
         {{2, "Documento ya registrado."}},
         1,
         "select count(*) from retiros where reti_numero = '000040'",
         "1"},
        {"a new prefix; a number over six digits leaves its counter at zero",
         "72;02;ZZ;1234567;2024/03/05;A;5\n",
         "",
         {},
         1,
         "select prba_numero || prba_auto from prefijos_bancos p join cuentas_banco b on "
         "b.cuba_cod = p.cuba_cod where b.cuba_codcta = '02' and p.prba_pref = 'ZZ'",
         "000000N"},
        {"a new prefix's counter moves past the imported number",
         "77;02;DX;17;2024/03/05;A;5\n",
         "",
         {},
         1,
         "select prba_numero from prefijos_bancos p join cuentas_banco b on b.cuba_cod = "
         "p.cuba_cod where b.cuba_codcta = '02' and p.prba_pref = 'DX' and p.tido_cod = 77",
         "000018"},
        {"an empty file", "", "El archivo está vacío.", {}, 0},
        {"a file of line ends only", "\r\n\n", "El archivo está vacío.", {}, 0},
    };
    // Each case runs on its own installation and connection because most cases reuse account 02
    // and number 5; a shared database would turn later cases into duplicates.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestInstallation fresh;
        fb::Database company;
        company.connect(fresh.company("AUXILIAR"));
        // The case file is written once per case into the fresh installation, and the inner block
        // closes the QFile so the data is on disk before the import opens it.
        const QString path = QDir(fresh.directory()).filePath("movimientos.txt");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file);
        }
        // The audit row count is taken before the import so a refused file can be shown to have
        // stored nothing at all.
        const QString audit = fresh.value("select count(*) from auditoria").toString();
        import::Options o = movements(path);
        // movements points at the fixture's installation; this repoints logs and lookups to the
        // fresh one the case actually uses.
        o.applicationDirectory = fresh.directory();
        o.delimiter = c.delimiter;
        o.separator = c.separator;
        const import::Result r = import::store(company, o);
        EXPECT_EQ(r.fileRefusal, c.fileRefusal);
        // ASSERT rather than EXPECT so the loop below never indexes past the shorter of the two
        // lists.
        ASSERT_EQ(r.refused.size(), c.refused.size());
        for (size_t i = 0; i < c.refused.size(); ++i) {
            EXPECT_EQ(r.refused[i].line, c.refused[i].line);
            EXPECT_EQ(r.refused[i].reason, c.refused[i].reason);
        }
        // Every case lists few enough refusals that the full count and the listed ones match; the
        // batch test shows where they part.
        EXPECT_EQ(r.refusedCount, static_cast<int64_t>(c.refused.size()));
        EXPECT_EQ(r.accepted, c.stored);
        // Cases with an empty check only test refusals and counts; the others read one stored
        // value to prove what reached the tables.
        if (!c.check.isEmpty()) {
            EXPECT_EQ(fresh.value(c.check).toString(), c.expected);
        }
        // Only for file-level refusals: a line refusal still lets the other lines store, so the
        // audit count may move there.
        if (!c.fileRefusal.isEmpty()) {
            EXPECT_EQ(fresh.value("select count(*) from auditoria").toString(), audit)
                << "a refused file stores nothing";
        }
    }
}

TEST_F(ImportEngineTest, TheSeparatorIsTheOneTheFirstLinesShow) {
    struct Sample {
        const char* name;
        QByteArray file;
        QChar separator;
    };
    const std::vector<Sample> samples = {
        {"semicolon", "72;02;CH;1;2026/11/03;PAGO;100\n72;02;CH;2;2026/11/03;PAGO;200\n", u';'},
        {"comma", "05,7,20845679999,TITULAR\r\n06,23,0456712345,TITULAR\r\n", u','},
        {"tab", "72\t02\tCH\t1\n72\t02\tCH\t2\n", u'\t'},
        // Decimal commas on some lines only: the semicolon stands the same on every line.
        {"decimal commas", "72;02;CH;1;PAGO;875400,50\n72;02;CH;2;PAGO;1000\n72;02;CH;3;X;5,5\n",
         u';'},
        // Commas inside a quoted field are no separators.
        {"quoted commas", "\"PAGO, ARRIENDO, ENERO\";02\n\"LUZ, AGUA, GAS\";02\n", u';'},
        {"one column", "000001\n000002\n", QChar()},
    };
    for (const Sample& s : samples) {
        // All samples reuse the default file name; the truncating write keeps an earlier, longer
        // sample from leaking into a later one.
        EXPECT_EQ(import::detectSeparator(write(s.file)), s.separator) << s.name;
    }
}

TEST_F(ImportEngineTest, CheckingWritesNothingAndImportingAgainStoresNothing) {
    const QString path = write("72;02;CH;123;2024/03/05;PAGO;1500\n"
                               "71;02;CN;900;2024/03/05;DEP;10\n");
    const QString audit = "select count(*) from auditoria";
    const QString before = text(audit);
    // check runs every validation but, as the audit count shows, commits nothing; its accepted
    // count is what store would accept.
    const import::Result checked = import::check(db, movements(path));
    EXPECT_EQ(checked.accepted, 2);
    EXPECT_EQ(checked.refusedCount, 0);
    EXPECT_EQ(text(audit), before);

    // Storing the same two lines adds exactly two audit rows, one for each document.
    EXPECT_EQ(import::store(db, movements(path)).accepted, 2);
    EXPECT_EQ(text(audit).toInt(), before.toInt() + 2);
    // No identifier 0: a clerk's unfinished document keeps its slot.
    EXPECT_EQ(text("select count(*) from cheques where cheq_id = 0"), "0");

    // A second store of the same file finds both numbers already present, so nothing is accepted
    // and the audit count stays put.
    const import::Result again = import::store(db, movements(path));
    EXPECT_EQ(again.accepted, 0);
    ASSERT_EQ(again.refused.size(), 2u);
    EXPECT_EQ(again.refused[0].reason, "Documento ya registrado.");
    EXPECT_EQ(again.refused[1].line, 2);
    EXPECT_EQ(text(audit).toInt(), before.toInt() + 2);

    // The log names every refused line and the counts.
    QFile log(again.logPath);
    // The log path comes back in the Result; failing to open it stops the test before its contents
    // are read.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << again.logPath.toStdString();
    // The log sits under importaciones in the application directory, named after the kind or after
    // the imported file name.
    EXPECT_TRUE(
        again.logPath.startsWith(QDir(inst.directory()).filePath("importaciones/movimientos")) ||
        again.logPath.startsWith(QDir(inst.directory()).filePath("importaciones/archivo.txt-")));
    const QString written = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(written.contains("Línea 1: Documento ya registrado.")) << written.toStdString();
    EXPECT_TRUE(written.contains("Grabadas: 0. Rechazadas: 2.")) << written.toStdString();
}

// A refusal other than a number already stored reaches the clerk as the server gave it.
TEST_F(ImportEngineTest, AnotherRefusalOfTheServerIsNotCalledADuplicate) {
    // gen_id with step 0 reads the generator without moving it, so next is the identifier the next
    // note would take.
    const int64_t next =
        inst.value("select gen_id(gen_nota_cr_banco, 0) + 1 from rdb$database").toInt();
    // The planted row has that identifier and a different number, so the import's insert clashes
    // on the primary key, not on a repeated document number.
    inst.exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, ncbc_fecha, "
              "ncbc_monto) values (?, 1, 'NC', '777777', '2026/12/01', 5)",
              {next});
    const import::Result r = import::store(db, movements(write("75;02;NC;5;2024/03/05;A;1\n")));
    EXPECT_EQ(r.accepted, 0);
    ASSERT_EQ(r.refused.size(), 1u);
    // The reason must carry the server's constraint name rather than the duplicate-document text
    // used for repeated numbers.
    EXPECT_NE(r.refused[0].reason, "Documento ya registrado.");
    EXPECT_TRUE(r.refused[0].reason.contains("PK_NOTAS_CREDITO"))
        << r.refused[0].reason.toStdString();
}

TEST_F(ImportEngineTest, BalancesAndCountersFollowTheImport) {
    QByteArray file;
    // Thirty lines cycle through five types and prefixes by i % 5; for i = 26 the line is
    // "72;02;CH;526;2024/03/18;L526;962,66".
    for (int i = 1; i <= 30; ++i)
        file += QString("%1;02;%2;%3;2024/0%4/1%5;L%3;%6,%7\n")
                    .arg(71 + i % 5)
                    .arg(QStringList{"CN", "CH", "RT", "ND", "NC"}[i % 5])
                    .arg(500 + i)
                    .arg(1 + i % 3)
                    .arg(i % 9)
                    .arg(i * 37)
                    .arg(i % 10 * 11, 2, 10, QChar('0'))
                    .toUtf8();
    // All thirty must store; the message shows the first reason if any line is refused.
    const import::Result r = import::store(db, movements(write(file)));
    ASSERT_EQ(r.accepted, 30) << (r.refused.empty() ? "" : r.refused[0].reason.toStdString());
    // The balances are read before the procedure runs; the test expects running
    // chequeo_saldos_bancos to leave them exactly as the import left them.
    const auto stored = storedBalances(inst.company());
    inst.exec("execute procedure chequeo_saldos_bancos");
    EXPECT_EQ(stored, storedBalances(inst.company()));
    // Each counter stands one past the highest number imported under it.
    EXPECT_EQ(
        text("select prba_numero from prefijos_bancos where tido_cod = 72 and prba_pref = 'CH' "
             "and cuba_cod = (select cuba_cod from cuentas_banco where cuba_codcta = '02')"),
        "000527");
}

TEST_F(ImportEngineTest, StoringCommitsInBatchesReportsProgressAndStopsWhenCancelled) {
    QByteArray file;
    // 2500 lines make several batches, so cancelling during the first one leaves later lines for a
    // second run.
    for (int i = 1; i <= 2500; ++i)
        file += QString("75;02;NC;%1;2024/03/05;LINEA %1;1\n").arg(i).toUtf8();
    const QString path = write(file);
    // The importer polls this flag through o.cancel, so the callback can stop the run without
    // returning a value.
    std::atomic<bool> cancel{false};
    std::vector<int> percents;
    import::Options o = movements(path);
    o.cancel = &cancel;
    o.progress = [&](int percent, int64_t line) {
        percents.push_back(percent);
        EXPECT_GT(line, 0);
        if (line >= 10) cancel = true; // stops at the end of the first batch
    };
    const import::Result r = import::store(db, o);
    EXPECT_TRUE(r.cancelled);
    // The accepted count and the row count must both agree, so a cancelled run commits its whole
    // first batch of kBatchLines (here 1000), no more and no less.
    EXPECT_EQ(r.accepted, import::kBatchLines);
    EXPECT_EQ(text("select count(*) from notas_credito where ncbc_concepto starting with 'LINEA'"),
              "1000");
    ASSERT_FALSE(percents.empty());
    // Progress is reported at most once per percent, and never goes backwards.
    EXPECT_LE(percents.size(), 100u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));

    // Run again: exactly the rest is stored, the first thousand reported as already there.
    cancel = false;
    percents.clear();
    // The new callback no longer sets cancel, so this run goes through to the end of the file.
    o.progress = [&](int percent, int64_t) { percents.push_back(percent); };
    const import::Result rest = import::store(db, o);
    EXPECT_FALSE(rest.cancelled);
    EXPECT_EQ(rest.accepted, 1500);
    // The first thousand numbers are already stored, so they are refused as duplicates while the
    // remaining 1500 store.
    EXPECT_EQ(rest.refusedCount, 1000);
    // Only kListedRefusals of the thousand refusals are listed, while refusedCount still counts
    // them all.
    EXPECT_EQ(rest.refused.size(), static_cast<size_t>(import::kListedRefusals));
    EXPECT_EQ(percents.back(), 100);
    EXPECT_LE(percents.size(), 100u);
    EXPECT_EQ(text("select count(*) from notas_credito where ncbc_concepto starting with 'LINEA'"),
              "2500");
}

TEST_F(ImportEngineTest, FixedWidthColumnsFollowTheWidthsOfTheLowerColumns) {
    // Each row gives data name, description, column, width and import flag; columns 2 to 7 take 3,
    // 4, 8, 10, 20 and 10 characters.
    std::vector<import::MappingRow> mapping = {
        {"CUBA_CODCTA", "", 2, 3, true},    {"PRBA_PREF", "", 3, 4, true},
        {"MOBA_NUMERO", "", 4, 8, true},    {"MOBA_FECHA", "", 5, 10, true},
        {"MOBA_CONCEPTO", "", 6, 20, true}, {"MOBA_TOTAL", "", 7, 10, true},
    };
    import::Options o =
        movements(write("7502 NC  33      2024/03/05FIJO ANCHO          12,5      \n"));
    // AnchoFijo makes the importer cut by widths instead of splitting on the separator, which is
    // then ignored.
    o.type = import::FileType::AnchoFijo;
    o.mapping = mapping;
    const import::Result r = import::store(db, o);
    EXPECT_EQ(r.fileRefusal, "");
    EXPECT_EQ(r.accepted, 1) << (r.refused.empty() ? "" : r.refused[0].reason.toStdString());
    EXPECT_EQ(text("select ncbc_concepto || '|' || ncbc_monto from notas_credito where ncbc_numero "
                   "= '000033'"),
              "FIJO ANCHO|12.50");

    mapping[3].ancho = 0; // the date's width is missing
    o.mapping = mapping;
    // A zero width for the date's column refuses the whole file, naming its column number 5.
    EXPECT_EQ(import::store(db, o).fileRefusal, "Falta el ancho de la columna 5.");
}

TEST_F(ImportEngineTest, AccountsAreCheckedAndStored) {
    import::Options o;
    o.kind = import::Kind::Cuentas;
    o.file = write("05,7,123456,TITULAR NUEVO,SUCURSAL,11100501,4.5\n"
                   "01,7,1,A,B,,0\n"
                   "06,99,1,A,B,,0\n"
                   "07,X,1,A,B,,0\n"
                   "08,7,1,A,B,,abc\n"
                   "09,7,1,A,B,999,0\n"
                   "1234,7,1,A,B,,0\n"
                   ",7,1,A,B,,0\n"
                   "05,7,1,A,B,,0\n",
                   "cuentas.csv");
    // The rate field uses a point here, so "4.5" reads as 4.50.
    o.decimalSeparator = u'.';
    o.applicationDirectory = inst.directory();
    const import::Result r = import::store(db, o);
    EXPECT_EQ(r.accepted, 1);
    const std::vector<Refused> expected = {
        {2, "La cuenta 01 ya existe."},
        {3, "Banco no encontrado: 99."},
        {4, "Código de banco no numérico: X"},
        {5, "Tasa del G.M.F. no numérica: abc"},
        {6, "El código de cuenta está incompleto o demasiado largo."},
        {7, "El código de cuenta 1234 tiene más de 3 caracteres."},
        {8, "Faltan datos: código de cuenta"},
        {9, "La cuenta 05 ya existe."},
    };
    ASSERT_EQ(r.refused.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.refused[i].line, expected[i].line);
        EXPECT_EQ(r.refused[i].reason, expected[i].reason);
    }
    // The new account takes the highest cuba_cod, and the stored row keeps bank 7, holder, ledger
    // account and rate as given.
    EXPECT_EQ(
        text("select cuba_cod || '|' || banc_cod || '|' || cuba_titular || '|' || "
             "cuba_ctaconta || '|' || cuba_gmfpor from cuentas_banco where cuba_codcta = '05'"),
        text("select max(cuba_cod) from cuentas_banco") + "|7|TITULAR NUEVO|11100501|4.50");
}

// A check lists the file's first lines with the fields the mapping takes, under the data's
// names in the order of their columns; a refused line carries its reason and its fields.
TEST_F(ImportEngineTest, CheckingShowsTheFirstLinesWithTheirFields) {
    QByteArray file = "72;02;CH;123;2024/03/05;PAGO;1500,50;PROVEEDOR;E-1\n"
                      "75;02;NC;6;2024/02/30;MALA;20\n";
    // kPreviewLines good lines after two others make the file two lines longer than the preview
    // can hold.
    for (int i = 1; i <= import::kPreviewLines; ++i)
        file += QString("75;02;NC;%1;2024/03/05;L%1;1\n").arg(1000 + i).toUtf8();
    import::Options o = movements(write(file));
    // The stored layout for movements is the starting mapping; switching off the beneficiary
    // removes that field from the preview columns as well.
    o.mapping = import::storedMapping(db, import::Kind::Movimientos);
    for (import::MappingRow& row : o.mapping)
        if (row.dato == "CHEQ_BENEF") row.importar = false; // left out of the lines too
    const import::Result r = import::check(db, o);
    // lines counts every line in the file, even past the preview.
    EXPECT_EQ(r.lines, import::kPreviewLines + 2);
    EXPECT_EQ(r.previewColumns,
              QStringList({"Tipo de documento", "Código cuenta", "Prefijo", "Número", "Fecha",
                           "Concepto", "Monto", "Número egreso"}));
    // The preview stops at kPreviewLines, so its last entry is line kPreviewLines, not the file's
    // last line.
    ASSERT_EQ(r.preview.size(), static_cast<size_t>(import::kPreviewLines));
    EXPECT_EQ(r.preview[0].line, 1);
    EXPECT_EQ(r.preview[0].reason, "");
    EXPECT_EQ(r.preview[0].values, QStringList({"72", "02", "CH", "123", "2024/03/05", "PAGO",
                                                "1500,50", "E-1"}));
    // A refused line stays in the preview in its place, with its reason and the fields read from
    // it.
    EXPECT_EQ(r.preview[1].reason, "Fecha inválida: 2024/02/30");
    EXPECT_EQ(r.preview[1].values,
              QStringList({"75", "02", "NC", "6", "2024/02/30", "MALA", "20", ""}));
    EXPECT_EQ(r.preview.back().line, import::kPreviewLines);
    ASSERT_EQ(r.refused.size(), 1u);
    // The refused entry carries the same fields the preview shows for that line.
    EXPECT_EQ(r.refused[0].values, r.preview[1].values);
}

// A chosen encoding stands for the one the file shows; UTF-8 chosen for a file that is not
// refuses the file.
TEST_F(ImportEngineTest, AChosenEncodingStandsForTheFilesOwn) {
    struct Sample {
        const char* name;
        QByteArray file;
        std::optional<import::Encoding> encoding;
        QString concepto;
        QString fileRefusal = {};
    };
    const QByteArray windows1252 = "75;02;NC;7;2024/03/05;\xD1"
                                   "AND\xDA;1\n";
    const QByteArray utf8 = "75;02;NC;7;2024/03/05;ÑANDÚ;1\n";
    // A null encoding lets the importer detect it; a chosen one is applied as given, even when the
    // bytes were written otherwise.
    const Sample samples[] = {
        {"Windows-1252, detected", windows1252, std::nullopt, "ÑANDÚ"},
        {"Windows-1252, chosen", windows1252, import::Encoding::Windows1252, "ÑANDÚ"},
        {"UTF-8, chosen", utf8, import::Encoding::Utf8, "ÑANDÚ"},
        {"UTF-8 read as Windows-1252", utf8, import::Encoding::Windows1252, "Ã‘ANDÃš"},
        {"UTF-8 chosen for another file", windows1252, import::Encoding::Utf8, "",
         "El archivo no está escrito en UTF-8."},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        import::Options o = movements(write(s.file));
        o.encoding = s.encoding;
        const import::Result r = import::check(db, o);
        EXPECT_EQ(r.fileRefusal, s.fileRefusal);
        if (s.fileRefusal.isEmpty()) {
            ASSERT_EQ(r.preview.size(), 1u);
            // Field 5 is the concept; QStringList::value gives an empty string rather than failing
            // if the line had fewer fields.
            EXPECT_EQ(r.preview[0].values.value(5), s.concepto);
        }
    }
}

// The clerk saves profiles, finds them by name and replaces one by saving under its name.
TEST_F(ImportEngineTest, ProfilesAreSavedLoadedAndReplaced) {
    // A fresh installation has no profiles, so listing is empty and loading gives no value.
    EXPECT_TRUE(import::profileNames(db).isEmpty());
    EXPECT_FALSE(import::loadProfile(db, "BANCO SUR").has_value());

    import::Profile sur{"BANCO SUR", {}};
    sur.format.kind = import::Kind::Movimientos;
    sur.format.separator = u';';
    sur.format.delimiter = u'"';
    sur.format.decimalSeparator = u',';
    sur.format.encoding = import::Encoding::Windows1252;
    sur.format.mapping = import::storedMapping(db, import::Kind::Movimientos);
    for (import::MappingRow& row : sur.format.mapping) {
        // Concept and total move to new columns, the concept gets width 30 and the voucher number
        // is left out.
        if (row.dato == "MOBA_TOTAL") row.columna = 6;
        if (row.dato == "MOBA_CONCEPTO") {
            row.columna = 7;
            row.ancho = 30;
        }
        if (row.dato == "CHEQ_EGRESO") row.importar = false;
    }
    import::saveProfile(db, sur);
    import::Profile higgins{" O'HIGGINS ", {}};
    higgins.format.type = import::FileType::AnchoFijo;
    higgins.format.separator = u'\t';
    import::saveProfile(db, higgins);
    // Both names come back trimmed.
    EXPECT_EQ(import::profileNames(db), QStringList({"BANCO SUR", "O'HIGGINS"}));

    // Only the columns differ from the stored layout, last column first.
    std::vector<import::MappingRow> expected = import::storedMapping(db, import::Kind::Movimientos);
    for (import::MappingRow& row : expected) {
        if (row.dato == "MOBA_TOTAL") row.columna = 6;
        // The concept row changes column and width while keeping the stored name and description,
        // matching what was saved above.
        if (row.dato == "MOBA_CONCEPTO") row = {row.dato, row.descripcion, 7, 30, true};
        if (row.dato == "CHEQ_EGRESO") row.importar = false;
    }
    // Loaded rows come back highest column first; stable_sort keeps the stored order among rows
    // that share a column.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.columna > b.columna; });
    const auto mappingText = [](const std::vector<import::MappingRow>& mapping) {
        QStringList rows;
        for (const import::MappingRow& row : mapping)
            rows << QString("%1 %2 %3 %4 %5")
                        .arg(row.dato, row.descripcion)
                        .arg(row.columna)
                        .arg(row.ancho)
                        .arg(row.importar ? "SI" : "NO");
        return rows;
    };
    // Lookup trims the name it is given, as saving did.
    const auto loaded = import::loadProfile(db, "  BANCO SUR");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->name, "BANCO SUR");
    EXPECT_EQ(loaded->format.kind, import::Kind::Movimientos);
    EXPECT_EQ(loaded->format.type, import::FileType::Delimitado);
    EXPECT_EQ(loaded->format.separator, u';');
    EXPECT_EQ(loaded->format.delimiter, u'"');
    EXPECT_EQ(loaded->format.decimalSeparator, u',');
    EXPECT_EQ(loaded->format.encoding, import::Encoding::Windows1252);
    EXPECT_EQ(mappingText(loaded->format.mapping), mappingText(expected));
    EXPECT_TRUE(mappingText(loaded->format.mapping).contains("MOBA_CONCEPTO Concepto 7 30 SI"));
    EXPECT_TRUE(mappingText(loaded->format.mapping).contains("CHEQ_EGRESO Número egreso 9 10 NO"));

    const auto tab = import::loadProfile(db, "O'HIGGINS");
    ASSERT_TRUE(tab.has_value());
    // Kind was never set on this profile and loads as Cuentas, with the accounts' stored layout as
    // its mapping.
    EXPECT_EQ(tab->format.kind, import::Kind::Cuentas);
    EXPECT_EQ(tab->format.type, import::FileType::AnchoFijo);
    EXPECT_EQ(tab->format.separator, u'\t');
    // Unset delimiter, decimal separator and encoding load as null and empty rather than taking
    // defaults.
    EXPECT_TRUE(tab->format.delimiter.isNull());
    EXPECT_TRUE(tab->format.decimalSeparator.isNull());
    EXPECT_FALSE(tab->format.encoding.has_value());
    EXPECT_EQ(mappingText(tab->format.mapping),
              mappingText(import::storedMapping(db, import::Kind::Cuentas)));

    // Saved again under its name: replaced whole, none of the old columns left.
    import::Profile replacement{"BANCO SUR", {}};
    replacement.format.kind = import::Kind::Cuentas;
    replacement.format.decimalSeparator = u'.';
    replacement.format.encoding = import::Encoding::Utf8;
    // The replacement has a single row with an empty description; loading fills the description in
    // from the stored layout.
    replacement.format.mapping = {{"BANC_COD", "", 9, 2, false}};
    import::saveProfile(db, replacement);
    EXPECT_EQ(import::profileNames(db), QStringList({"BANCO SUR", "O'HIGGINS"}));
    const auto replaced = import::loadProfile(db, "BANCO SUR");
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(replaced->format.kind, import::Kind::Cuentas);
    // The separator was never set on the replacement and loads as a comma, not the old profile's
    // semicolon, so nothing of the old format is kept.
    EXPECT_EQ(replaced->format.separator, u',');
    EXPECT_TRUE(replaced->format.delimiter.isNull());
    EXPECT_EQ(replaced->format.decimalSeparator, u'.');
    EXPECT_EQ(replaced->format.encoding, import::Encoding::Utf8);
    EXPECT_EQ(mappingText(replaced->format.mapping).first(), "BANC_COD Banco 9 2 NO");
    // Only the one new mapping row remains under the name, so the old profile's rows were all
    // deleted.
    EXPECT_EQ(text("select count(*) from importacion_perfiles_datos where impe_nombre = 'BANCO "
                   "SUR'"),
              "1");

    // Deleted with its columns; a name that is not stored deletes nothing.
    EXPECT_TRUE(import::deleteProfile(db, " O'HIGGINS "));
    EXPECT_FALSE(import::deleteProfile(db, "O'HIGGINS"));
    EXPECT_EQ(import::profileNames(db), QStringList({"BANCO SUR"}));
    // The quote is doubled in the SQL literal to match the stored name, and no mapping rows remain
    // for it.
    EXPECT_EQ(text("select count(*) from importacion_perfiles_datos where impe_nombre = "
                   "'O''HIGGINS'"),
              "0");
}

} // namespace
