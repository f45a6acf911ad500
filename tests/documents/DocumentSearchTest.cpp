// The search and consultation windows of the bank documents, driven by keys on the demo
// company, with cheques of account 01 written for each test.
#include "app/Windows.h"
#include "data/Tfdmbnc.h"
#include "data/Tfdmcnt.h"
#include "documents/BuscaWindow.h"
#include "documents/ConsultaWindow.h"
#include "documents/Texts.h"
#include "documents/Tfcheques.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "shell/Navigation.h"
#include "shell/Texts.h"
#include "support/EntryWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class DocumentSearchTest : public EntryWindowFixture {
  protected:
    // A cheque of account 01, identifier `id`.
    void cheque(int id, const QString& numero, const QString& fecha, const QString& concepto,
                const QString& monto, const QString& anulado = "N") {
        inst.exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
                  "cheq_concepto, cheq_benef, cheq_monto, cheq_anulado) values (?, ?, 'CH', ?, ?, "
                  "?, 'PROVEEDOR', ?, ?)",
                  {id, account("01"), numero, QDate::fromString(fecha, "yyyy/MM/dd"), concepto,
                   *Decimal::parse(monto), anulado});
    }
    void someCheques() {
        cheque(9001, "900001", "2024/02/10", "PAGO O'BRIEN", "100.00");
        cheque(9002, "900002", "2024/03/05", "ARRIENDO; MARZO", "250.50");
        cheque(9003, "900003", "2024/04/20", "PAPELERIA", "1000.00");
    }
    BuscaWindow* openSearch(int tido = 72) {
        auto* w = new BuscaWindow(app(), host.context(), tido);
        w->open();
        host.windows.emplace_back(w);
        return w;
    }
    static void chooseAccountIn(BuscaWindow* w, const QString& codcta) {
        QComboBox* box = w->accountBox();
        for (int i = 0; i < box->count(); ++i)
            if (box->itemText(i).startsWith(codcta + "  ")) {
                box->setFocus();
                box->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no account " << codcta.toStdString();
    }
    // The clerk chooses the column, types the text and presses "&Buscar".
    static void searchFor(BuscaWindow* w, int choice, const QString& text, bool anywhere) {
        w->choiceButton(choice)->setFocus();
        QTest::keyClick(w->choiceButton(choice), Qt::Key_Space);
        w->anyPosition()->setChecked(anywhere);
        w->searchText()->setFocus();
        QTest::keyClick(w->searchText(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->searchText(), Qt::Key_Delete);
        QTest::keyClicks(w->searchText(), text);
        QTest::mouseClick(w->searchButton(), Qt::LeftButton);
    }
    static QStringList listed(BuscaWindow* w, const QString& field) {
        QStringList out;
        DataSet& d = w->list();
        if (!d.isActive()) return out;
        d.fetchAll();
        for (int row = 0; row < d.recordCount(); ++row)
            out << d.valueAt(row, d.fieldIndex(field)).toString();
        return out;
    }
    static void goTo(BuscaWindow* w, const QString& field, const QString& value) {
        ASSERT_TRUE(w->list().locate(field, {value})) << value.toStdString();
        w->grid()->setFocus();
    }
    void grant(int option) {
        inst.exec("update acceso_usuario set acus_si = 'S' where user_cod = 'AUXILIAR' and "
                  "acus_modulo = 'BANCOS' and acus_opcion = ?",
                  {option});
    }
    QString audit(int tido, int id, const QString& oper) {
        return value("select coalesce(audi_razon, '-') from auditoria where tido_cod = ? and "
                     "audi_iddoc = ? and audi_oper = ?",
                     {tido, id, oper})
            .toString();
    }
    QString flag(int id) {
        return value("select cheq_anulado from cheques where cheq_id = ?", {id}).toString();
    }
};

TEST_F(DocumentSearchTest, ComposesTheFilterOfEachColumnKindWithTheTextBound) {
    const struct {
        int tido;
        int choice;
        bool filtered;
        bool anywhere;
        const char* tail;
    } cases[] = {
        {72, 1, false, false, "ch.cuba_cod = 7"},
        {72, 1, true, false,
         "ch.cuba_cod = 7 and upper(cheq_numero) >= upper(cast(:TEXTO as varchar(260)))"},
        {72, 2, true, true,
         "ch.cuba_cod = 7 and upper(cheq_concepto) like upper(cast(:TEXTO as varchar(260)))"},
        {72, 0, true, false, "and upper(replace(cast(cheq_fecha as varchar(10)), '-', '/')) >= "},
        {74, 3, true, true, "and upper(cast(ndbc_monto as varchar(20))) like "},
        {71, 3, true, false, "where CUENTAID = 7 and upper(cast(total as varchar(20))) >= "},
        {77, 2, true, true, "buscar_devolcheq(7) where upper(nomterc) like "},
        {77, 2, false, true, "buscar_devolcheq(7)"},
    };
    for (const auto& c : cases) {
        const QString sql =
            BuscaWindow::compose(buscaKind(c.tido), 7, c.choice, c.filtered, c.anywhere);
        EXPECT_TRUE(sql.contains(c.tail)) << sql.toStdString();
        if (!c.filtered) EXPECT_TRUE(sql.endsWith(c.tail)) << sql.toStdString();
    }
    EXPECT_EQ(BuscaWindow::parameter("O'BRIEN", true), "%O'BRIEN%");
    EXPECT_EQ(BuscaWindow::parameter("2024/03", false), "2024/03");
}

TEST_F(DocumentSearchTest, TheSevenSearchesOpenFromTheirEntriesWithTheirColumns) {
    const struct {
        Target target;
        const char* caption;
        QStringList titles;
    } cases[] = {
        {Target::ChequeSearch,
         "Busca cheques",
         {"Cta", "Prefijo", "Número", "Fecha", "Concepto", "Beneficiario", "Monto", "Anul."}},
        {Target::DepositSearch,
         "Busca Consignaciones",
         {"Cuenta", "Prefijo", "Número", "Fecha", "Concepto", "Monto", "Anul."}},
        {Target::DebitNoteSearch,
         "Busca notas débito",
         {"Cta.", "Prefijo", "Número", "Fecha", "Concepto", "Monto", "IVA", "Anul."}},
        {Target::CreditNoteSearch,
         "Busca notas crédito",
         {"Cta.", "Prefijo", "Número", "Fecha", "Concepto", "Monto", "Anul."}},
        {Target::TransferSearch,
         "Busca traslados",
         {"Origen", "Prefijo", "Número", "Fecha", "Destino", "Concepto", "Monto", "Anul."}},
        {Target::ReturnedChequeSearch,
         "Busca devoluciones",
         {"Pref.", "Número", "Fecha", "Tercero", "Cuenta", "Cheque", "Cta cheque", "Bco", "Monto",
          "Saldo", "Anul"}},
        {Target::WithdrawalSearch,
         "Busca retiros",
         {"Cta.", "Prefijo", "Número", "Fecha", "Concepto", "Beneficiario", "Monto", "Anul."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        auto* w = host.openTarget<BuscaWindow>(app(), c.target);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), c.caption);
        QStringList titles;
        for (int col = 0; col < w->grid()->model()->columnCount(); ++col)
            titles
                << w->grid()->model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_EQ(titles, c.titles);
        EXPECT_TRUE(w->choiceButton(1)->isChecked());
        EXPECT_FALSE(w->anyPosition()->isChecked());
        EXPECT_TRUE(w->list().isActive()); // the first account listed, by the server's query
        w->close();
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(DocumentSearchTest, TypedTextIsBoundAndDatesAndNumbersReadAsTheClerkTypesThem) {
    someCheques();
    auto* w = openSearch();
    chooseAccountIn(w, "01");
    const struct {
        int choice;
        const char* text;
        bool anywhere;
        QStringList found; // numbers among ours
    } cases[] = {
        {2, "O'BRIEN", true, {"900001"}},
        {2, "pago o'brien", false, {"900001", "900003"}}, // a lower bound
        {2, "; MARZO", true, {"900002"}},
        {2, "'; delete from cheques; --", true, {}},
        {0, "/03/", true, {"900002"}},
        {0, "2024/03", false, {"900002", "900003"}},
        {1, "900003", false, {"900003"}},
        {2, "", false, {"900002", "900001", "900003"}}, // by concept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        searchFor(w, c.choice, c.text, c.anywhere);
        QStringList ours;
        for (const QString& n : listed(w, "CHEQ_NUMERO"))
            if (n.startsWith("9000")) ours << n;
        EXPECT_EQ(ours, c.found);
    }
    EXPECT_EQ(count("select count(*) from cheques where cheq_id between 9001 and 9003"), 3);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(DocumentSearchTest, ListsInTheChosenOrderAndByDateOnActivationWithTotalsOfTheWholeList) {
    someCheques();
    auto* w = openSearch();
    chooseAccountIn(w, "01");
    w->list().packetRecords = 1;
    searchFor(w, 2, "", false); // by concept
    const QStringList byConcept = {"ARRIENDO; MARZO", "PAGO O'BRIEN", "PAPELERIA"};
    QStringList concepts;
    for (const QString& c : listed(w, "CHEQ_CONCEPTO"))
        if (byConcept.contains(c)) concepts << c;
    EXPECT_EQ(concepts, byConcept);
    const Decimal total =
        value("select sum(cheq_monto) from cheques where cuba_cod = ?", {account("01")})
            .toDecimal();
    EXPECT_EQ(w->footer("CHEQ_MONTO"), total.formatted());

    // Coming back to the window lists it by date again, the newest last.
    auto* other = openSearch(75);
    host.area.setActiveSubWindow(other);
    w->list().packetRecords = 1;
    backTo(w);
    EXPECT_EQ(w->footer("CHEQ_MONTO"), total.formatted());
    const QStringList dates = listed(w, "CHEQ_FECHA");
    QStringList sorted = dates;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(dates, sorted);
}

TEST_F(DocumentSearchTest, AnnulmentAsksTheReasonAndRecordsItWithTheAnnulment) {
    someCheques();
    auto* w = openSearch();
    chooseAccountIn(w, "01");
    goTo(w, "CHEQ_ID", "9001");

    // Without the annulment option nothing changes.
    QTest::keyClick(w->grid(), Qt::Key_F3);
    EXPECT_EQ(messages(), QStringList{texts::kAccessRefused});
    EXPECT_FALSE(w->reasonPanel()->isVisible());
    grant(22);
    ctx.answers->clear();

    // Esc hides the panel and leaves the window open.
    QTest::keyClick(w->grid(), Qt::Key_F3);
    ASSERT_TRUE(w->reasonPanel()->isVisible());
    QTest::keyClick(w->reasonBox(), Qt::Key_Escape);
    EXPECT_FALSE(w->reasonPanel()->isVisible());
    EXPECT_TRUE(w->isVisible());

    // An empty reason annuls nothing.
    goTo(w, "CHEQ_ID", "9001");
    QTest::keyClick(w->grid(), Qt::Key_F3);
    QTest::mouseClick(w->continueButton(), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{texts::kReasonMissing});
    EXPECT_EQ(flag(9001), "N");

    // Declined: nothing, and no reason.
    ctx.answers->clear();
    goTo(w, "CHEQ_ID", "9001");
    QTest::keyClick(w->grid(), Qt::Key_F3);
    QTest::keyClicks(w->reasonBox(), "ERROR DE DIGITACION");
    ctx.answers->answer(false);
    QTest::mouseClick(w->continueButton(), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{"Esta seguro de anular el cheque NoCH900001?"});
    EXPECT_EQ(flag(9001), "N");
    EXPECT_EQ(audit(72, 9001, "A"), "");

    // Yes: annulled, and its audit row carries the reason.
    ctx.answers->clear();
    goTo(w, "CHEQ_ID", "9001");
    QTest::keyClick(w->grid(), Qt::Key_F3);
    QTest::keyClicks(w->reasonBox(), "CHEQUE DAÑADO O'BRIEN");
    ctx.answers->answer(true);
    QTest::mouseClick(w->continueButton(), Qt::LeftButton);
    EXPECT_EQ(flag(9001), "S");
    EXPECT_EQ(audit(72, 9001, "A"), "CHEQUE DAÑADO O'BRIEN");
    EXPECT_FALSE(w->deleted());
    EXPECT_FALSE(w->reasonPanel()->isVisible());

    // A second F3 on the annulled cheque does nothing for a clerk.
    ctx.answers->clear();
    goTo(w, "CHEQ_ID", "9001");
    QTest::keyClick(w->grid(), Qt::Key_F3);
    QTest::keyClicks(w->reasonBox(), "OTRA");
    QTest::mouseClick(w->continueButton(), Qt::LeftButton);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(flag(9001), "S");
    EXPECT_EQ(audit(72, 9001, "A"), "CHEQUE DAÑADO O'BRIEN");
}

TEST_F(DocumentSearchTest, ADocumentAnnulledMeanwhileIsToldAndNothingIsRecorded) {
    someCheques();
    inst.setSetting("GENERAL", "GENERAL", texts::kReasonSetting, "NO");
    grant(22);
    auto* w = openSearch();
    chooseAccountIn(w, "01");
    goTo(w, "CHEQ_ID", "9002");
    // Another clerk annuls it after the list was read.
    inst.exec("update cheques set cheq_anulado = 'S' where cheq_id = 9002");
    const int audits = count("select count(*) from auditoria");
    ctx.answers->answer(true);
    QTest::keyClick(w->grid(), Qt::Key_F3);
    EXPECT_EQ(messages(), (QStringList{"Esta seguro de anular el cheque NoCH900002?",
                                       texts::kAnnulledMeanwhile}));
    EXPECT_EQ(count("select count(*) from auditoria"), audits);
    // The list was read again: the row shows annulled.
    ASSERT_TRUE(w->list().locate("CHEQ_ID", {9002}));
    EXPECT_EQ(w->list().value("CHEQ_ANULADO").toString(), "S");
}

TEST_F(DocumentSearchTest, ConsultKeyPerKindOpensTheConsultationOfTheCurrentRow) {
    someCheques();
    const struct {
        int tido;
        Qt::Key consult;
        Qt::Key idle;
    } cases[] = {{72, Qt::Key_F4, Qt::Key_F2}, {74, Qt::Key_F4, Qt::Key_F2},
                 {71, Qt::Key_F2, Qt::Key_F4}, {75, Qt::Key_F2, Qt::Key_F4},
                 {76, Qt::Key_F2, Qt::Key_F4}, {77, Qt::Key_F2, Qt::Key_F4},
                 {73, Qt::Key_F2, Qt::Key_F4}};
    for (const auto& c : cases) {
        EXPECT_EQ(buscaKind(c.tido).consultKey, c.consult) << c.tido;
        // Account 01 of the demo holds cheques and deposits.
        if (c.tido != 72 && c.tido != 71) continue;
        SCOPED_TRACE(c.tido);
        auto* w = openSearch(c.tido);
        EXPECT_EQ(w->consultButton()->text(), "F4:Consultar");
        chooseAccountIn(w, "01");
        if (w->list().isEmpty()) {
            ADD_FAILURE() << "no document of kind " << c.tido << " in account 01";
            continue;
        }
        consulted.clear();
        w->grid()->setFocus();
        QTest::keyClick(w->grid(), c.idle);
        EXPECT_TRUE(consulted.isEmpty());
        QTest::keyClick(w->grid(), c.consult);
        EXPECT_EQ(consulted, QStringList{QString("%1:%2").arg(c.tido).arg(
                                 w->list().value(w->kind().idField).toString())});
        w->close();
    }
}

// ------------------------------------------------------------------------ consultation

TEST_F(DocumentSearchTest, ConsultationShowsTheDocumentReadOnlyWithTheStampWhenAnnulled) {
    someCheques();
    cheque(9004, "900004", "2024/05/01", "ANULADO", "5.00", "S");
    const struct {
        int id;
        bool stamp;
    } cases[] = {{9001, false}, {9004, true}};
    for (const auto& c : cases) {
        app().dmbnc().setSlot(72, QString::number(c.id));
        auto* w = host.open<Tfconscheques>(app());
        EXPECT_EQ(w->windowTitle(), "Consulta de Cheques");
        EXPECT_EQ(w->documentId(), c.id);
        EXPECT_EQ(w->stamp()->isVisible(), c.stamp);
        EXPECT_EQ(w->accountNumber()->text(), "0123456789");
        EXPECT_TRUE(w->edit("CHEQ_CONCEPTO")->isReadOnly());
        EXPECT_EQ(w->edit("CHEQ_NUMERO")->text(), QString("90000%1").arg(c.id - 9000));
        // The cheque's slot stays as it was.
        EXPECT_EQ(app().dmbnc().slot(72), QString::number(c.id));
        // F2 reprints and leaves the window open.
        printed.clear();
        w->edit("CHEQ_CONCEPTO")->setFocus();
        QTest::keyClick(w->edit("CHEQ_CONCEPTO"), Qt::Key_F2);
        EXPECT_EQ(printed, QStringList{QString("72:%1").arg(c.id)});
        EXPECT_TRUE(w->isVisible());
    }
    // Annulled meanwhile: the window open shows no stamp.
    app().dmbnc().setSlot(72, "9002");
    auto* w = host.open<Tfconscheques>(app());
    inst.exec("update cheques set cheq_anulado = 'S' where cheq_id = 9002");
    host.area.setActiveSubWindow(w);
    EXPECT_FALSE(w->stamp()->isVisible());
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(DocumentSearchTest, EachConsultationTellsWhenItsDocumentIsMissingAndClosesItself) {
    const struct {
        int tido;
        QString message;
        bool keepsSlot;
    } cases[] = {{72, texts::kChequeNotFoundConsult, true}, {71, texts::kDepositNotFound, false},
                 {73, texts::kWithdrawalNotFound, false},   {74, texts::kDebitNoteNotFound, false},
                 {75, texts::kCreditNoteNotFound, false},   {76, texts::kTransferNotFound, false},
                 {77, texts::kReturnNotFound, false}};
    Navigator navigator(app(), [this] { return host.context(); });
    registerWindows(app(), navigator);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tido);
        ctx.answers->clear();
        app().dmbnc().setSlot(c.tido, "987654");
        app().consultDocument(c.tido, nullptr);
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(app().dmbnc().slot(c.tido), c.keepsSlot ? "987654" : "");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(host.area.subWindowList().isEmpty());
    }
}

// ------------------------------------------------------------------------ the whole road

TEST_F(DocumentSearchTest, ACheckSavedFoundConsultedPostedAnnulledAndDeleted) {
    grant(22);
    Navigator navigator(app(), [this] { return host.context(); });
    registerWindows(app(), navigator);
    QStringList drawn;
    app().printDocument = [&](int tido, QWidget*) {
        drawn << QString("%1:%2").arg(tido).arg(app().dmbnc().slot(tido));
    };
    int handed = 0;
    app().editVoucher = [&](QWidget*) { handed = app().dmcnt().comprobanteEditar; };
    app().reviewPosting = [](QWidget*) {};

    // Saved.
    auto* entry = host.open<Tfcheques>(app());
    chooseAccount(entry->accountBox(), "01");
    const QString numero = entry->document().value("CHEQ_NUMERO").toString();
    DataEdit* concepto = entry->edit("CHEQ_CONCEPTO");
    concepto->setFocus();
    QTest::keyClicks(concepto, "PAGO ZETA UNICO");
    QTest::keyClick(concepto, Qt::Key_Return);
    DataEdit* monto = entry->edit("CHEQ_MONTO");
    monto->setFocus();
    QTest::keyClicks(monto, "12345");
    QTest::keyClick(monto, Qt::Key_Return);
    chooseInterface("CHEQUE GASTOS DE PAPELERIA");
    ctx.answers->answer(true); // saved without a beneficiary
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    const int id = count("select cheq_id from cheques where cheq_concepto = 'PAGO ZETA UNICO'");

    ASSERT_GT(id, 0);
    ctx.answers->clear();

    // F8, and found.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    auto* search = host.opened<BuscaWindow>();
    ASSERT_NE(search, nullptr);
    chooseAccountIn(search, "01");
    searchFor(search, 2, "zeta", true);
    EXPECT_EQ(listed(search, "CHEQ_NUMERO"), QStringList{numero});

    // F4: its consultation; reprinted; F11 hands its voucher over.
    search->grid()->setFocus();
    QTest::keyClick(search->grid(), Qt::Key_F4);
    auto* consulta = host.opened<Tfconscheques>();
    ASSERT_NE(consulta, nullptr);
    EXPECT_EQ(consulta->documentId(), id);
    EXPECT_FALSE(consulta->stamp()->isVisible());
    drawn.clear();
    consulta->printButton()->setFocus();
    QTest::keyClick(consulta->printButton(), Qt::Key_F2);
    EXPECT_EQ(drawn, QStringList{QString("72:%1").arg(id)});
    QTest::keyClick(consulta->printButton(), Qt::Key_F11);
    EXPECT_EQ(handed, count("select enco_consec from comprobante_encabezado where enco_tiporef = "
                            "72 and enco_idref = ?",
                            {id}));
    EXPECT_GT(handed, 0);
    // Without the permission to edit vouchers, F11 only tells so, and never posts again.
    const int vouchers = count("select count(*) from comprobante_encabezado");
    handed = 0;
    inst.exec("update acceso_usuario set acus_si = 'N' where user_cod = 'AUXILIAR' and "
              "acus_modulo = 'CONTABILIDAD' and acus_opcion = 31");
    ctx.answers->clear();
    QTest::keyClick(consulta->printButton(), Qt::Key_F11);
    EXPECT_EQ(handed, 0);
    EXPECT_EQ(messages(), QStringList{texts::kAccessRefused});
    EXPECT_EQ(count("select count(*) from comprobante_encabezado"), vouchers);
    consulta->close();
    backTo(search);

    // F3 with a reason annuls it; its consultation opened again shows the stamp.
    goTo(search, "CHEQ_ID", QString::number(id));
    QTest::keyClick(search->grid(), Qt::Key_F3);
    QTest::keyClicks(search->reasonBox(), "MAL GIRADO");
    ctx.answers->answer(true);
    QTest::mouseClick(search->continueButton(), Qt::LeftButton);
    EXPECT_EQ(flag(id), "S");
    EXPECT_EQ(audit(72, id, "A"), "MAL GIRADO");
    EXPECT_EQ(count("select count(*) from comprobante_encabezado where enco_tiporef = 72 and "
                    "enco_idref = ?",
                    {id}),
              0);
    goTo(search, "CHEQ_ID", QString::number(id));
    QTest::keyClick(search->grid(), Qt::Key_F4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    consulta = nullptr;
    for (QMdiSubWindow* s : host.area.subWindowList())
        if (auto* c = qobject_cast<Tfconscheques*>(s); c && c->isVisible()) consulta = c;
    ASSERT_NE(consulta, nullptr);
    host.windows.emplace_back(consulta);
    EXPECT_TRUE(consulta->stamp()->isVisible());
    consulta->close();

    // An administrator's F3 deletes it, and the deletion carries its reason.
    TestInstallation::Context admin = inst.context("ADMIN");
    auto* adminSearch = new BuscaWindow(*admin.app, host.context(), 72);
    adminSearch->open();
    host.windows.emplace_back(adminSearch);
    chooseAccountIn(adminSearch, "01");
    goTo(adminSearch, "CHEQ_ID", QString::number(id));
    QTest::keyClick(adminSearch->grid(), Qt::Key_F3);
    QTest::keyClicks(adminSearch->reasonBox(), "DUPLICADO");
    admin.answers->answer(true);
    QTest::mouseClick(adminSearch->continueButton(), Qt::LeftButton);
    EXPECT_EQ(admin.answers->texts(),
              QStringList{"Esta seguro de eliminar completamente el cheque NoCH" + numero + "?"});
    EXPECT_TRUE(adminSearch->deleted());
    EXPECT_EQ(count("select count(*) from cheques where cheq_id = ?", {id}), 0);
    EXPECT_EQ(audit(72, id, "D"), "DUPLICADO");
    EXPECT_EQ(audit(72, id, "A"), "MAL GIRADO");
}

} // namespace
