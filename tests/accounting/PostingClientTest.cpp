/*
 * Tests how the bank data module picks a posting interface for a document kind, bank account and
 * prefix, and how it runs the cheque posting procedure and the voucher step after it. Each test
 * opens a context on a TestInstallation with a PostingCompany over it. It drives any dialog by
 * pushing an action onto ctx.modal before the call that shows it; the action gets the dialog,
 * works it and returns the result to use. Messages shown to the clerk are collected in ctx.answers
 * and compared as texts. Some tests replace the procedure contabil_cheque or insert rows into
 * errores to fix what the posting call reads back.
 */
#include "data/DocumentKinds.h"
#include "data/Texts.h"
#include "data/Tfdmbnc.h"
#include "data/Tfpreginterfaz.h"
#include "db/PostingSupport.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "support/TestInstallation.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class PostingClientTest : public ::testing::Test {
protected:
    // Declared before company because company is built from it, and members are built in
    // declaration order.
    TestInstallation inst;
    PostingCompany company{inst};

    // Interfaces of a kind, account and prefix, by identifier.
    std::vector<int> interfacesOf(int tido, const QString& codcta, const QString& prefijo) {
        // Identifiers come back in inba_id order, and the vector is empty when nothing matches;
        // the account code is turned into its identifier through company.account, and the bound
        // values follow the placeholders' order: kind, prefix, account.
        std::vector<int> ids;
        for (const auto& row : company.rows(
                 "select inba_id from interfaz_bancos where tido_cod = ? and pref_pre = ? and "
                 "cuba_cod = ? order by inba_id",
                 {tido, prefijo, company.account(codcta)}))
            ids.push_back(static_cast<int>(row.at(0).toInt()));
        return ids;
    }

    // Replaces the cheque posting procedure with one that answers one fixed row (none
    // when `fila` is false).
    void replaceChequePosting(int errores, const QString& ver, int idc, bool fila = true) {
        // The replacement ignores its inputs. "IF (1 = 0) THEN SUSPEND;" compiles but never
        // suspends, so a select on the procedure yields no row at all. `ver` is written between
        // single quotes for the CHAR(1) output.
        inst.exec(QString("create or alter procedure contabil_cheque (IDDOC INTEGER, IDINTER "
                          "INTEGER) returns (NUMERRORES INTEGER, VER CHAR(1), IDC INTEGER) as "
                          "begin NUMERRORES = %1; VER = '%2'; IDC = %3; %4 end")
                      .arg(errores)
                      .arg(ver)
                      .arg(idc)
                      .arg(fila ? "SUSPEND;" : "IF (1 = 0) THEN SUSPEND;"));
    }

    // Stores one error row keyed by document kind and document identifier, for the posting call to
    // read back when it lists errors.
    void addError(int tido, int iddoc, int code, const QString& text) {
        inst.exec("insert into errores (erro_tipodoc, erro_iddoc, erro_codigo, erro_cadena) "
                  "values (?, ?, ?, ?)",
                  {tido, iddoc, code, text});
    }
};

// The names a choice window lists, in its order.
QStringList listedNames(Tfpreginterfaz& window) {
    // Reads the grid's model rather than the dataset, so the names are the ones the window
    // actually shows.
    QStringList names;
    DataSetModel* model = window.grid()->dataModel();
    // The demo's names may carry trailing blanks.
    for (int r = 0; r < model->rowCount(); ++r) names << model->text(r, 0).trimmed();
    return names;
}

// Kind 72, account 01 and prefix CH have three interfaces, so a choice window opens; Escape
// rejects it and the call answers 0 without any message.
TEST_F(PostingClientTest, SeveralInterfacesAskAndEscapeGivesNone) {
    auto ctx = inst.context();
    const int cuenta = company.account("01");
    ASSERT_EQ(interfacesOf(72, "01", "CH").size(), 3u);
    QStringList listed;
    QString caption;
    // The action must be queued before abre_interfaz, which shows the window modally; it captures
    // locals by reference, and they outlive the call.
    ctx.modal->actions.push_back([&](QDialog& d) {
        auto& window = dynamic_cast<Tfpreginterfaz&>(d);
        listed = listedNames(window);
        caption = window.windowTitle();
        QTest::keyClick(window.grid(), Qt::Key_Escape);
        return window.result();
    });
    EXPECT_EQ(ctx.app->dmbnc().abre_interfaz(72, cuenta, true, "CH"), 0);
    EXPECT_EQ(ctx.modal->shown, QStringList{"qv::Tfpreginterfaz"});
    EXPECT_EQ(caption, "Interfaz contable");
    // Sorted because the test does not fix the grid's order.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"CHEQUE A PROVEEDOR CUENTA 01", "CHEQUE GASTOS DE PAPELERIA",
                                   "CHEQUE PROVEEDOR CON RETENCION"}));
    EXPECT_TRUE(ctx.answers->messages.empty());
    // After the window closes, the interfaces dataset it listed is left closed.
    EXPECT_FALSE(ctx.app->dmbnc().interfaces().isActive());
}

TEST_F(PostingClientTest, AcceptingGivesTheChosenRow) {
    auto ctx = inst.context();
    const int cuenta = company.account("01");
    // The demo interface chosen in every case, found by its name.
    const int papeleria = static_cast<int>(
        inst.value("select inba_id from interfaz_bancos where inba_nombre = "
                   "'CHEQUE GASTOS DE PAPELERIA'")
            .toInt());
    struct Case {
        const char* name;
        std::function<void(Tfpreginterfaz&)> accept;
    };
    const std::vector<Case> cases{
        {"F2", [](Tfpreginterfaz& w) { QTest::keyClick(w.grid(), Qt::Key_F2); }},
        {"Enter", [](Tfpreginterfaz& w) { QTest::keyClick(w.grid(), Qt::Key_Return); }},
        {"button", [](Tfpreginterfaz& w) { w.acceptButton()->click(); }},
    };
    // One action is queued for each call, and each case accepts by another means: F2, Enter, or
    // the accept button.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing `c` by reference is sound because the action runs inside this iteration's
        // abre_interfaz call.
        ctx.modal->actions.push_back([&](QDialog& d) {
            auto& window = dynamic_cast<Tfpreginterfaz&>(d);
            DataSet& lista = ctx.app->dmbnc().interfaces();
            // Moving the interfaces dataset to the papeleria row makes it the grid's current row,
            // which is the row the accepting key or button returns.
            EXPECT_TRUE(lista.locate("ID", {papeleria}));
            c.accept(window);
            return window.result();
        });
        EXPECT_EQ(ctx.app->dmbnc().abre_interfaz(72, cuenta, true, "CH"), papeleria);
    }
}

// Two Down presses from the first row land on row 2. The name shown there must name the interface
// abre_interfaz returns, so the choice follows the grid's current row.
TEST_F(PostingClientTest, TheGridRowIsTheChoice) {
    auto ctx = inst.context();
    Value shown;
    ctx.modal->actions.push_back([&](QDialog& d) {
        auto& window = dynamic_cast<Tfpreginterfaz&>(d);
        // Keys only move the current row once the grid has focus.
        window.grid()->setFocus();
        QTest::keyClick(window.grid(), Qt::Key_Down);
        QTest::keyClick(window.grid(), Qt::Key_Down);
        const QModelIndex row = window.grid()->currentIndex();
        EXPECT_EQ(row.row(), 2);
        shown = Value(window.grid()->dataModel()->text(row.row(), 0));
        QTest::keyClick(window.grid(), Qt::Key_F2);
        return window.result();
    });
    const int chosen = ctx.app->dmbnc().abre_interfaz(72, company.account("01"), true, "CH");
    EXPECT_EQ(inst.value("select inba_nombre from interfaz_bancos where inba_id = ?", {chosen}),
              shown);
}

// Shift+F2 and Ctrl+Escape must leave the dialog's result at 0. The action then returns Rejected
// itself so the modal call ends.
TEST_F(PostingClientTest, ModifiedKeysDoNotAcceptOrCancel) {
    auto ctx = inst.context();
    int result = -1;
    ctx.modal->actions.push_back([&](QDialog& d) {
        auto& window = dynamic_cast<Tfpreginterfaz&>(d);
        QTest::keyClick(window.grid(), Qt::Key_F2, Qt::ShiftModifier);
        QTest::keyClick(window.grid(), Qt::Key_Escape, Qt::ControlModifier);
        result = window.result();
        return QDialog::Rejected;
    });
    ctx.app->dmbnc().abre_interfaz(72, company.account("01"), true, "CH");
    EXPECT_EQ(result, 0); // still open: neither accepted nor rejected
}

// With `escoger` false the call answers 0 without a window, even for one or three interfaces. When
// nothing matches, kNoInterface is shown whether or not a choice was asked for. A prefix holding a
// quote matches nothing and warns like any unknown prefix, with no server error.
TEST_F(PostingClientTest, ChoosingAnInterface) {
    auto ctx = inst.context();
    Tfdmbnc& bnc = ctx.app->dmbnc();
    const int cuenta01 = company.account("01");
    const int cuenta02 = company.account("02");
    const std::vector<int> unica = interfacesOf(72, "02", "CH");
    ASSERT_EQ(unica.size(), 1u);
    struct Case {
        const char* name;
        int cuenta;
        bool escoger;
        QString prefijo;
        int expected;
        bool warned;
    };
    const std::vector<Case> cases{
        {"one interface: no window, its identifier", cuenta02, true, "CH", unica.front(), false},
        {"one interface, early warning only", cuenta02, false, "CH", 0, false},
        {"three interfaces, early warning only", cuenta01, false, "CH", 0, false},
        {"none, saving", cuenta02, true, "XX", 0, true},
        {"none, early warning", cuenta02, false, "XX", 0, true},
        {"quote in the prefix", cuenta02, true, "C'H", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so each case's messages are checked alone.
        ctx.answers->clear();
        EXPECT_EQ(bnc.abre_interfaz(72, c.cuenta, c.escoger, c.prefijo), c.expected);
        EXPECT_EQ(ctx.answers->texts(),
                  c.warned ? QStringList{texts::kNoInterface} : QStringList{});
    }
    // No case opens the window, not even the three-interface one, because that case passes
    // `escoger` false.
    EXPECT_TRUE(ctx.modal->shown.isEmpty());
}

TEST_F(PostingClientTest, ReturnedChequesTakeInterfacesOfAnyAccountUnlessNumberedPerAccount) {
    // Every account with a returned-cheque prefix DV has one interface for it.
    const int cuenta01 = company.account("01");
    // Account 01's own interface for returned cheques (kind 77).
    const std::vector<int> propia = interfacesOf(77, "01", "DV");
    ASSERT_EQ(propia.size(), 1u);
    const auto todas = inst.value("select count(*) from interfaz_bancos where tido_cod = 77 "
                                  "and pref_pre = 'DV'")
                           .toInt();
    ASSERT_GT(todas, 1);

    // A fresh context is opened after each setting change.
    inst.setSetting("BANCOS", "DEVOLUCIONES", "CONSECUTIVOS POR CUENTA", "SI");
    {
        auto ctx = inst.context();
        EXPECT_EQ(ctx.app->dmbnc().abre_interfaz(77, cuenta01, true, "DV"), propia.front());
        EXPECT_TRUE(ctx.modal->shown.isEmpty());
    }
    inst.setSetting("BANCOS", "DEVOLUCIONES", "CONSECUTIVOS POR CUENTA", "NO");
    {
        auto ctx = inst.context();
        int listed = 0;
        // Counts what the window lists without accepting. The result the action returns is the
        // dialog's own, so the call answers 0.
        ctx.modal->actions.push_back([&](QDialog& d) {
            listed = ctx.app->dmbnc().interfaces().recordCount();
            return d.result();
        });
        EXPECT_EQ(ctx.app->dmbnc().abre_interfaz(77, cuenta01, true, "DV"), 0);
        EXPECT_EQ(ctx.modal->shown, QStringList{"qv::Tfpreginterfaz"});
        // With the setting off, every DV interface of every account is offered, not only account
        // 01's.
        EXPECT_EQ(listed, todas);
        // Other kinds keep to the account: its one interface, without a choice.
        EXPECT_EQ(ctx.app->dmbnc().abre_interfaz(75, cuenta01, true, "NC"),
                  interfacesOf(75, "01", "NC").front());
        // Still one entry: the kind-75 call opened no window of its own.
        EXPECT_EQ(ctx.modal->shown, QStringList{"qv::Tfpreginterfaz"});
    }
}

// One posting procedure's answer and what the clerk and the caller see of it.
TEST_F(PostingClientTest, PostingResultMessageAndReviewFlag) {
    // The posting procedure is replaced per case, so document 9001 need not exist; only its error
    // rows matter.
    const int iddoc = 9001;
    addError(72, iddoc, 1, "A");
    addError(72, iddoc, 7, "B");
    // Same document identifier but kind 71, so it must not appear in the kind-72 listing.
    addError(71, iddoc, 3, "de otro tipo");
    // Each error is written as code, colon, text and a trailing blank, in code order: "1:A 7:B ".
    const QString listado = texts::kPostingErrors + "1:A 7:B ";
    struct Case {
        const char* name;
        int errores;
        QString ver;
        int idc;
        bool fila;
        QString message;
        bool review;
        int expected;
    };
    // The message is shown only when the error count is positive, even though error rows are
    // stored for the document in every case. An answer of "S" sets the review flag. With no row
    // the call returns 0 and the flag ends false.
    const std::vector<Case> cases{
        {"two errors, no review", 2, "N", 431, true, listado, false, 431},
        {"review without posting record", 0, "S", 0, true, {}, true, 0},
        {"no errors counted though rows are stored", 0, "N", 12, true, {}, false, 12},
        {"no row", 0, "S", 12, false, {}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        replaceChequePosting(c.errores, c.ver, c.idc, c.fila);
        auto ctx = inst.context();
        // The flag starts opposite to its expected value, so the check after the call proves the
        // call wrote it.
        ctx.app->dm().revisarContabilizacion = !c.review;
        EXPECT_EQ(ctx.app->dmbnc().contabilice(72, iddoc, 5), c.expected);
        EXPECT_EQ(ctx.answers->texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(ctx.app->dm().revisarContabilizacion, c.review);
    }
}

// The posting sequence: review only when asked and when there is a posting record, and the
// voucher built from that record.
TEST_F(PostingClientTest, PostingSequenceGatesReviewAndVoucherOnThePostingRecord) {
    const int iddoc = 9002;
    struct Case {
        const char* name;
        QString ver;
        int idc;
        bool reviewed;
        QString refusal; // CONTABILIZA_PENDIENTE's complaint about the record it was given
    };
    // The review runs only when "S" comes with a record identifier above 0. The voucher step then
    // gets record 431, which does not exist, and throws the quoted message. With identifier 0
    // there is neither review nor voucher step.
    const std::vector<Case> cases{
        {"record 431 without review", "N", 431, false, "No existe la contabilización 431."},
        {"review asked, record 431", "S", 431, true, "No existe la contabilización 431."},
        {"review asked without record", "S", 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        replaceChequePosting(0, c.ver, c.idc);
        auto ctx = inst.context();
        Tfdm& dm = ctx.app->dm();
        Tfdm::SolicitudRevision request;
        int reviews = 0;
        // Reads dm.solicitudRevision at the moment of the call, so it proves the request names
        // kind 72 and document 9002 before the review is started.
        const auto revisar = [&] {
            ++reviews;
            request = dm.solicitudRevision;
        };
        QString refusal;
        try {
            ctx.app->dmbnc().contabilice_documento(72, iddoc, 5, revisar);
        } catch (const fb::Error& e) {
            refusal = e.exceptionMessage();
        }
        EXPECT_EQ(reviews, c.reviewed ? 1 : 0);
        if (c.reviewed) {
            EXPECT_EQ(request.tido, 72);
            EXPECT_EQ(request.id, iddoc);
        }
        EXPECT_EQ(refusal, c.refusal);
    }
}

// Posting the same stored cheque twice must still leave exactly one voucher, whose lines equal the
// posting record's lines, with no review asked and no message.
TEST_F(PostingClientTest, StoredChequeIsPostedAndGetsOneVoucher) {
    const int interfaz = interfacesOf(72, "02", "CH").front();
    const int cheque = company.store({.kind = 72, .amount = "150000", .levy = "600",
                                      .nit = "900456789", .account = "02"});
    auto ctx = inst.context();
    // The second pass reposts a document that already has a voucher.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        int reviews = 0;
        const int idc =
            ctx.app->dmbnc().contabilice_documento(72, cheque, interfaz, [&] { ++reviews; });
        EXPECT_GT(idc, 0);
        EXPECT_EQ(reviews, 0);
        EXPECT_FALSE(ctx.app->dm().revisarContabilizacion);
        EXPECT_EQ(company.voucherCount(72, cheque), 1);
        EXPECT_EQ(company.voucherLines(72, cheque), company.postingLines(idc));
    }
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join("|").toStdString();
}

// The interface's single additional line leaves the record unbalanced. The server's refusal
// reaches the caller as fb::Error, and no voucher is stored.
TEST_F(PostingClientTest, RefusedVoucherReachesTheCaller) {
    // A posting record whose lines do not balance is refused by the server.
    const int interfaz = company.createInterface(72, {.bank = "B", .levy = "B", .base = "C"}, false,
                                                 {{"220505", "0", "1000", true}}, "02");
    const int cheque = company.store({.kind = 72, .amount = "5000", .nit = "900456789",
                                      .account = "02"});
    auto ctx = inst.context();
    EXPECT_THROW(ctx.app->dmbnc().contabilice_documento(72, cheque, interfaz, [] {}), fb::Error);
    EXPECT_EQ(company.voucherCount(72, cheque), 0);
}

} // namespace
