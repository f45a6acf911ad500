/*
 * Tests the data module's error service against a real test installation. It covers refused
 * updates, deletes and posts on datasets hooked to the service, and unhandled exceptions passed to
 * ENoManejada. Each case checks three outputs together: the answerer's recorded messages, the
 * ERRORES.TXT log in the installation directory, and the status bar text and state. The fixture
 * creates each dataset under a window object and calls ConfigurarProviders on that window before
 * the dataset opens. The expected messages are the Spanish wordings from Texts or literal strings.
 */
#include "platform/DataSet.h"
#include "shell/ErrorService.h"
#include "shell/StatusBar.h"
#include "shell/Texts.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Every test gets a fresh installation and a context logged in as AUXILIAR; window is the parent
// object under which the tests create their datasets.
class ErrorServiceTest : public ::testing::Test {
protected:
    TestInstallation inst;
    // Initialised from inst, which is declared first; members initialise in declaration order.
    TestInstallation::Context ctx = inst.context("AUXILIAR");
    QObject window;

    Tfdm& dm() { return ctx.app->dm(); }
    // A log that is missing or cannot be opened counts as no lines, so tests can compare line
    // counts before the first error is written; empty pieces between CRLF pairs are dropped.
    QStringList logLines() {
        QFile file(QDir(inst.directory()).filePath("ERRORES.TXT"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }
    // Lowest bank account code in the installation, used wherever a cheque needs an account that
    // exists.
    int account() { return static_cast<int>(inst.value("select min(cuba_cod) from cuentas_banco").toInt()); }

    // The cheque window's dataset, hooked into the service the way every window does it.
    DataSet* cheques() {
        auto* holder = new QObject(&window); // datasets may sit at any depth of the window
        auto* ds = new DataSet(holder, "CCheques");
        ds->setCommandText("select * from cheques where cheq_id = :ID");
        ds->setParam("ID", 0); // a new cheque
        // Runs once the dataset exists under the window and before it opens, the order every test
        // in this file keeps.
        dm().errors().ConfigurarProviders(&window);
        ds->open();
        return ds;
    }
    // Leaves a new, unposted row in append state; the caller's applyUpdates or post decides what
    // happens to it.
    void fillCheque(DataSet& ds, int id, int account, const QString& number) {
        ds.append();
        ds.setValue("CHEQ_ID", id);
        ds.setValue("CUBA_COD", account);
        ds.setValue("PRBA_PREF", "CH");
        ds.setValue("CHEQ_NUMERO", number);
        ds.setValue("CHEQ_FECHA", QDate(2026, 3, 2));
        ds.setValue("CHEQ_MONTO", *Decimal::parse("150000.00"));
    }
};

// Cheque 1, numbered 000001, is seeded first, and a trigger refuses number 999999 with a user
// exception; each case then provokes a different server refusal.
TEST_F(ErrorServiceTest, RefusedApplyNamesTheTableOfTheSourceDataset) {
    inst.exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha) "
              "values (1, ?, 'CH', '000001', '2026/03/01')",
              {account()});
    // The exception is created and granted before the trigger that raises it is created.
    inst.exec("create exception e_cheque_prueba 'El cheque no se puede grabar en domingo.'");
    inst.exec("grant usage on exception e_cheque_prueba to public");
    inst.exec("create trigger cheques_prueba for cheques before insert as begin "
              "if (new.cheq_numero = '999999') then exception e_cheque_prueba; end");
    // The first two cases collide with the seeded row on its key and on its number; account 9999
    // is expected to match no bank account, so that insert breaks a relation.
    struct Case {
        const char* name;
        int id;
        int account;
        QString number;
        QString message;
    } cases[] = {
        {"duplicate key", 1, account(), "000002", texts::kDuplicateRecord + "Cheques"},
        {"duplicate unique number", 2, account(), "000001", texts::kDuplicateRecord + "Cheques"},
        {"unknown account", 3, 9999, "000003",
         "Está borrando o insertando un registro en la tabla Cheques que tiene una relación "
         "con otra tabla."},
        {"our own refusal", 4, account(), "999999", "El cheque no se puede grabar en domingo."},
    };
    // Baseline line count; each case must add exactly one line, and the new count becomes the
    // baseline for the next case.
    int logged = static_cast<int>(logLines().size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears recorded answers so each case sees only its own message.
        ctx.answers->clear();
        // A fresh dataset for each case, deleted at the end of the loop, so each cache holds
        // exactly one row.
        DataSet* ds = cheques();
        fillCheque(*ds, c.id, c.account, c.number);
        EXPECT_FALSE(ds->applyUpdates());
        EXPECT_EQ(ctx.answers->texts(), QStringList{c.message});
        // One log line with the raw text, which panel 0 shows too.
        const QStringList lines = logLines();
        ASSERT_EQ(lines.size(), logged + 1);
        logged = static_cast<int>(lines.size());
        // The user name appears as its own comma-separated field of the log line.
        EXPECT_TRUE(lines.last().contains(",AUXILIAR,")) << lines.last().toStdString();
        // The last field of the log line is the raw error text, the same text the status bar
        // shows.
        EXPECT_TRUE(lines.last().endsWith("," + dm().status().text()))
            << lines.last().toStdString();
        // The status bar keeps the raw text, while the message box gets the worded one, so the two
        // must differ.
        EXPECT_NE(dm().status().text(), c.message);
        // The row stays in the cache for correction.
        EXPECT_TRUE(ds->hasChanges());
        EXPECT_EQ(ds->recordCount(), 1);
        EXPECT_EQ(ds->value("CHEQ_NUMERO").toString(), c.number);
        delete ds;
    }
    // Only the seeded cheque is stored: no case wrote a row.
    EXPECT_EQ(inst.value("select count(*) from cheques").toInt(), 1);
}

// The row is loaded and edited, then deleted by a separate statement before the update is applied.
TEST_F(ErrorServiceTest, ARowAnotherUserChangedIsToldInSpanishAndReadAgain) {
    inst.exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
              "cheq_concepto) values (1, ?, 'CH', '000001', '2026/03/01', 'ANTES')",
              {account()});
    DataSet* ds = cheques();
    // Closed, given parameter 1 and reopened, so the query loads the seeded cheque instead of an
    // empty new one.
    ds->close();
    ds->setParam("ID", 1);
    ds->open();
    ASSERT_EQ(ds->recordCount(), 1);
    ds->edit();
    ds->setValue("CHEQ_CONCEPTO", "DESPUES");
    // Another user deletes the cheque meanwhile.
    inst.exec("delete from cheques where cheq_id = 1");

    EXPECT_FALSE(ds->applyUpdates());

    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kRecordChanged});
    // After the refusal the dataset has no pending changes and no rows: the deleted cheque is gone
    // from the cache.
    EXPECT_FALSE(ds->hasChanges());
    EXPECT_EQ(ds->recordCount(), 0);
    delete ds;
}

// Two refusals from post itself: required fields left empty, and a duplicate under a local unique
// index.
TEST_F(ErrorServiceTest, LocalRefusalsWarnAndListTheFields) {
    inst.setSetting("GENERAL", "GENERAL", "DURACION DE LAS ADVERTENCIAS", "25");
    DataSet* ds = cheques();
    ds->append();
    ds->setValue("CHEQ_ID", 7);
    ds->setValue("PRBA_PREF", "CH");
    ds->setValue("CHEQ_NUMERO", "000007");
    // CUBA_COD and CHEQ_FECHA are left empty.
    EXPECT_FALSE(ds->post());
    // Each display name from nombre_campo is followed by a comma and a space, which is why the
    // text reads "Fecha,  son" with two spaces.
    EXPECT_EQ(ctx.answers->texts(), QStringList{"Los campos Cuenta, Fecha,  son obligatorios."});
    // A refused post keeps the row in Insert, so it can still be completed.
    EXPECT_EQ(ds->state(), DataSet::State::Insert);
    EXPECT_EQ(dm().status().state(), StatusBarModel::State::Warning);
    // The status shows the dataset's raw message for the first missing field, after the warning
    // word and the dataset name.
    EXPECT_EQ(dm().status().text(),
              "Advertencia: CCheques: Field 'CUBA_COD' must have a value");
    EXPECT_EQ(logLines().size(), 1);
    EXPECT_EQ(ctx.answers->beeps, 2); // the warning's and the error box's

    ctx.answers->clear();
    ds->setValue("CUBA_COD", account());
    ds->setValue("CHEQ_FECHA", QDate(2026, 3, 2));
    ASSERT_TRUE(ds->post());
    // A unique local index on account, prefix and number makes a second row with the same three
    // values a key violation at post.
    ds->setIndexFieldNames("CUBA_COD;PRBA_PREF;CHEQ_NUMERO", true);
    fillCheque(*ds, 8, account(), "000007");
    EXPECT_FALSE(ds->post());
    // The index's field names are each followed by a space, hence the trailing space.
    EXPECT_EQ(ctx.answers->texts(),
              QStringList{"Ya existe un registro con el mismo Cuenta Prefijo Número "});
    EXPECT_EQ(dm().status().text(), "Advertencia: CCheques: Key violation.");
}

// A deposit with one detail line cannot be removed; the clerk is told to delete the lines first,
// and the deposit row stays.
TEST_F(ErrorServiceTest, DeletingADepositWithLinesAsksToDeleteTheLinesFirst) {
    inst.exec("insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha) "
              "values (5, ?, 'CO', '00000005', '2026/03/02')",
              {account()});
    inst.exec("insert into consigna_detalle (cons_id, code_item2, fopa_id, code_monto) "
              "select 5, 1, min(fopa_id), 1000 from formas_pago");
    auto* deposit = new DataSet(&window, "CConsigna");
    deposit->setCommandText("select * from consigna where cons_id = 5");
    auto* lines = new DataSet(&window, "CConsigna_detalle");
    lines->setCommandText("select * from consigna_detalle where cons_id = 5");
    // Detail rows follow the deposit through CONS_ID.
    lines->setMaster(deposit, "CONS_ID", "CONS_ID");
    // Runs after both datasets exist under the window and before either opens.
    dm().errors().ConfigurarProviders(&window);
    deposit->open();
    lines->open();
    ASSERT_EQ(lines->recordCount(), 1);
    EXPECT_FALSE(deposit->remove());
    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kDeleteDetailsFirst});
    EXPECT_EQ(deposit->recordCount(), 1);
}

// Each case throws from a real operation; the catch hands the exception to ENoManejada, which must
// show exactly one error box with the worded text.
TEST_F(ErrorServiceTest, UnhandledErrorsAreWordedForThePerson) {
    // The parent directory does not exist, so the connect fails on the file.
    const QString missing = inst.directory() + "/no-existe/quorvan.fdb";
    struct Case {
        const char* name;
        std::function<void()> fail;
        QString message;
    } cases[] = {
        {"missing file", [&] { fb::Database().connect({missing, "SYSDBA", ""}); },
         texts::kFileNotFound + missing},
        {"unknown host",
         [] { fb::Database().connect({"nohost.invalid:/x.fdb", "SYSDBA", "clave"}); },
         texts::kHostNotFound + "nohost.invalid"},
        {"server not listening",
         [] { fb::Database().connect({"localhost/3999:/x.fdb", "SYSDBA", "clave"}); },
         texts::kServerNotFound},
        {"number conversion", [] { Value("12a").toInt(); },
         "Se presento el siguiente error: '12a' is not a valid integer value"},
        {"another clerk's change first",
         [&] {
             // The other clerk's change is not committed yet; this transaction does not wait.
             fb::Database other;
             other.connect(inst.company());
             // This transaction stays open until the lambda returns, holding its update on the
             // account rows.
             fb::Transaction holding(other);
             const QString touch = "update cuentas_banco set cuba_estado = cuba_estado";
             holding.execute(touch);
             // Without waiting, the second update fails at once on the uncommitted change instead
             // of blocking the test.
             fb::TransactionOptions noWait;
             noWait.wait = false;
             fb::Transaction tra(dm().Quorvan(), noWait);
             tra.execute(touch);
         },
         texts::kConcurrentChange},
        {"our own exception",
         [&] {
             fb::Transaction tra(dm().Quorvan());
             // A user exception with its own text; the box shows that text alone.
             tra.execute("execute block as begin "
                         "exception e_general 'La cuenta está inactiva.'; end");
         },
         "La cuenta está inactiva."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.answers->clear();
        try {
            c.fail();
            // Reached only when nothing threw.
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            dm().errors().ENoManejada(e);
        }
        EXPECT_EQ(ctx.answers->texts(), QStringList{c.message});
        ASSERT_EQ(ctx.answers->messages.size(), 1u);
        EXPECT_EQ(ctx.answers->messages[0].kind, ScriptedAnswerer::Kind::Error);
    }
    // One log line per case, in a log that started empty.
    EXPECT_EQ(logLines().size(), 6);
    // The raw text goes to the log, with Firebird's own lines for our exception.
    EXPECT_TRUE(logLines().last().contains("E_GENERAL")) << logLines().last().toStdString();
}

TEST_F(ErrorServiceTest, ALogThatCannotBeWrittenDoesNotStopTheMessage) {
    // A directory named ERRORES.TXT makes the log file impossible to open for writing.
    QDir(inst.directory()).mkdir("ERRORES.TXT");
    dm().errors().ENoManejada(std::runtime_error("disco lleno"));
    EXPECT_EQ(ctx.answers->texts(),
              QStringList{"Se presento el siguiente error: disco lleno"});
}

// The first fetch shows Waiting and then Idle; while a warning is shown, a fetch leaves the status
// alone.
TEST_F(ErrorServiceTest, FetchesShowTheWaitMessageButLeaveAWarning) {
    DataSet* ds = cheques();
    std::vector<StatusBarModel::State> seen;
    // Records the state on every change; window is the context object, so the connection ends when
    // the fixture's window is destroyed.
    QObject::connect(&dm().status(), &StatusBarModel::changed, &window,
                     [&] { seen.push_back(dm().status().state()); });
    // cheques() already opened the dataset; this second open still goes through a fetch, as the
    // recorded states show.
    ds->open();
    EXPECT_EQ(seen, (std::vector{StatusBarModel::State::Waiting, StatusBarModel::State::Idle}));
    EXPECT_EQ(dm().status().text(), "");

    dm().mostrar_advertencia("Cheque sin interfaz contable");
    seen.clear();
    ds->open();
    // No state change at all, so the warning text survives the fetch.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(dm().status().state(), StatusBarModel::State::Warning);
    EXPECT_EQ(dm().status().text(), "Advertencia: Cheque sin interfaz contable");
}

// Lookups ignore case, and a field with no entry keeps its own name.
TEST_F(ErrorServiceTest, FieldNamesComeFromNombresCampos) {
    EXPECT_EQ(dm().nombre_campo("CHEQ_FECHA"), "Fecha");
    EXPECT_EQ(dm().nombre_campo("cuba_cod"), "Cuenta");
    EXPECT_EQ(dm().nombre_campo("SIN_NOMBRE"), "SIN_NOMBRE");
}

} // namespace
