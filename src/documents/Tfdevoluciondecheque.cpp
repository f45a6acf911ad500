/*
 * Runs the returned-cheque window on the entry base's header record. Typing the cheque's bank,
 * account and number, or picking a cheque in the deposited-cheques window, leads to findCheque.
 * findCheque reads the deposit line and the paying receipt in one read-only transaction and writes
 * the date, amount, box, concept, NIT and branch into the header. thirdPartyNamed rewrites the
 * concept with the customer's name and offers the branches when there are at least two. The
 * receivables flag disables the box choice, and readyToSave adds the NIT requirement to the base
 * checks.
 */
#include "documents/Tfdevoluciondecheque.h"

#include "data/ReadOnly.h"
#include "data/Tfdmbnc.h"
#include "data/Tfdmcja.h"
#include "data/Tfdmter.h"
#include "documents/Texts.h"
#include "documents/Tfchequeconsigna.h"
#include "platform/DataSet.h"
#include "platform/FormBuilder.h"
#include "shell/AppContext.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace qv {

namespace {

constexpr const char* kAccount = "CUBA_COD";
constexpr const char* kBank = "DVCH_BANCO";
constexpr const char* kChequeAccount = "DVCH_CUENTA";
constexpr const char* kNumber = "DVCH_NROCH";
constexpr const char* kChequeDate = "DVCH_FECCH";
constexpr const char* kAmount = "DVCH_MONTO";
constexpr const char* kReceivables = "DVCH_CARTERA";
constexpr const char* kBox = "CAJA_ID";
constexpr const char* kBranch = "DVCH_SUCURSAL";
constexpr const char* kConcept = "DVCH_CONC";
constexpr const char* kNit = "TERC_NIT";

} // namespace

// Any of the three cheque fields runs the search, except while takeSelection writes them. The
// receivables rule is rerun on its own change and on each record change, so the box choice matches
// the current record.
Tfdevoluciondecheque::Tfdevoluciondecheque(AppContext& app, const ChildContext& context)
    : EntryWindow(app, context, tido::kDevolucionCheque), boxes_(new DataSet(this, "CCajas")),
      branches_(new DataSet(this, "CCliente_sucursales")) {
    branches_->setDatabase(app.dm().Quorvan());
    // The branch query takes the NIT as a parameter and is opened only from thirdPartyNamed.
    branches_->setCommandText("select * from cliente_sucursales where terc_nit = :NIT "
                              "order by clcu_cod");
    for (const char* column : {kBank, kChequeAccount, kNumber})
        document().onChange(column, [this] {
            if (!writingCheque_) findCheque();
        });
    document().onChange(kReceivables, [this] { receivablesChanged(); });
    connect(&document(), &DataSet::recordChanged, this, [this] { receivablesChanged(); });
    start();
}

void Tfdevoluciondecheque::layoutRows(FormBuilder& form) {
    addAccountRow(form, texts::kAccountLabel);
    addNumberRow(form);
    addDateRow(form);

    auto* group = new QGroupBox(texts::kReturnChequeGroup, body());
    DataEdit* bank = addEdit(kBank, new DataEdit(group));
    DataEdit* chequeAccount = addEdit(kChequeAccount, new DataEdit(group));
    DataEdit* number = addEdit(kNumber, new DataEdit(group));
    DataEdit* date = addEdit(kChequeDate, new DateEdit(group));
    DataEdit* amount = addEdit(kAmount, new NumberEdit(group));
    // Date and amount are read-only and skip focus, because findCheque fills them from the deposit
    // line.
    for (DataEdit* shown : {date, amount}) {
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
    }
    // The bank field is sized for four characters plus padding.
    bank->setMaximumWidth(bank->fontMetrics().horizontalAdvance(QStringLiteral("9999")) + 12);
    chequesButton_ = new QPushButton(QStringLiteral("..."), group);
    connect(chequesButton_, &QPushButton::clicked, this,
            &Tfdevoluciondecheque::openDepositedCheques);
    FormBuilder cheque(group);
    cheque.row(texts::kChequeBankLabel, bank)
        .row(texts::kAccountLabel, chequeAccount)
        .row(texts::kChequeNumberLabel, number, chequesButton_)
        .row(texts::kDateLabel, {date, amount});
    cheque.layout()->setVerticalSpacing(2);
    form.wide(group);

    form.row(texts::kConceptLabel, addEdit(kConcept));
    addThirdPartyRow(form, texts::kReceivedFromLabel);

    receivables_ = new CheckField(texts::kReceivablesCheck, body());
    receivables_->bind(&document(), kReceivables);
    form.wide(receivables_);
    boxLookup_ = new LookupBox(body());
    boxLookup_->setList(boxes_, kBox, "CAJA_NOMBRE");
    boxLookup_->bind(&document(), kBox);
    form.row(texts::kBoxToChargeLabel, boxLookup_);
    branchLookup_ = new LookupBox(body());
    branchLookup_->setList(branches_, "CLCU_COD", "CLCU_COD;CLSU_NOMBRE");
    branchLookup_->bind(&document(), kBranch);
    form.row(texts::kBranchLabel, branchLookup_);
    // The label of the row just added is kept, so showBranches can hide it together with the
    // lookup. The row starts hidden.
    branchLabel_ = form.label(form.layout()->rowCount() - 1);
    showBranches(false);
}

// ------------------------------------------------------------------------ opening

void Tfdevoluciondecheque::documentOpened() {
    // Boxes are loaded once per window.
    if (!boxes_->isActive()) app().dmcja().abra_cajas(*boxes_);
}

void Tfdevoluciondecheque::recordStarted() {
    // Each new record starts not charged to receivables and with the branch row hidden.
    document().setValue(kReceivables, "N");
    showBranches(false);
}

// ------------------------------------------------------------------------ the cheque

void Tfdevoluciondecheque::findCheque() {
    // Nothing is searched until all three cheque fields hold more than spaces.
    DataSet& d = document();
    const Value banco = d.value(kBank);
    const Value cuenta = d.value(kChequeAccount);
    const Value numero = d.value(kNumber);
    for (const Value* typed : {&banco, &cuenta, &numero})
        if (typed->toString().trimmed().isEmpty()) return;
    // Typed values are bound as typed, never put into the statement's text. The newest live
    // line comes first, as the server links it; a line of an annulled deposit is still
    // found, and the server refuses its return.
    std::vector<std::vector<Value>> linea, recibo;
    // With no account on the header, no query runs and linea stays empty. When guarded reports a
    // failure, the method ends without writing anything.
    if (!guarded([&] {
            if (d.value(kAccount).isNull()) return;
            fb::Transaction tra(app().dm().Quorvan(), readOnly());
            // Lines already marked returned are skipped. Each typed value is cast to varchar(20)
            // for the comparison.
            linea = fb::selectAll(
                tra,
                "select first 1 d.code_fecha, d.code_monto, d.caja_id from consigna_detalle d "
                "join consigna c on c.cons_id = d.cons_id where c.cuba_cod = ? and "
                "d.code_devuelto = 'N' and d.code_banco = cast(? as varchar(20)) and "
                "d.code_cuenta = cast(? as varchar(20)) and d.code_numero = cast(? as "
                "varchar(20)) order by iif(c.cons_anulado = 'S' or d.code_anulado = 'S', 1, 0), "
                "c.cons_fecha desc, c.cons_id desc",
                {d.value(kAccount), banco, cuenta, numero});
            if (linea.empty()) return;
            // The receipt is matched by the cheque's bank, account and number alone, and its first
            // row gives the NIT and branch.
            recibo = fb::selectAll(
                tra,
                "select first 1 r.terc_nit, r.reca_sucursal from recibos_caja r join "
                "recibos_caja_pago p on p.reca_id = r.reca_id where p.rcpa_banco = cast(? as "
                "varchar(20)) and p.rcpa_cuenta = cast(? as varchar(20)) and p.rcpa_numero = "
                "cast(? as varchar(20))",
                {banco, cuenta, numero});
        }))
        return;
    if (linea.empty()) {
        inform(texts::kChequeNotFound);
        return;
    }
    const std::vector<Value>& line = linea.front();
    // The columns are read by position: date, amount, box.
    d.setValue(kChequeDate, line.at(0));
    d.setValue(kAmount, line.at(1));
    d.setValue(kBox, line.at(2));
    // For now the concept names only the cheque number; thirdPartyNamed adds the customer's name.
    d.setValue(kConcept, texts::kReturnConcept + numero.toString());
    if (!recibo.empty()) {
        const QString nit = recibo.front().at(0).toString();
        // When the receipt's NIT is already on the header, thirdPartyNamed is called directly with
        // the current beneficiary; otherwise the NIT is written.
        if (d.value(kNit).toString() == nit)
            thirdPartyNamed(nit, d.value(kind().beneficiary).toString());
        else
            d.setValue(kNit, nit);
    }
    // Without a receipt the branch is emptied, so a branch from an earlier cheque doesn't stay.
    d.setValue(kBranch, recibo.empty() ? Value(QString()) : recibo.front().at(1));
}

// ------------------------------------------------------------------------ the customer

void Tfdevoluciondecheque::thirdPartyNamed(const QString& nit, const QString& nombre) {
    // An empty name shows a warning and leaves the concept as findCheque wrote it.
    if (nombre.isEmpty()) {
        app().dm().mostrar_advertencia(texts::kThirdPartyNotFound);
        return;
    }
    DataSet& d = document();
    // Example: cheque 123 and a customer named N give kReturnConcept followed by "123-N".
    d.setValue(kConcept, texts::kReturnConcept + d.value(kNumber).toString() + "-" + nombre);
    QString cliente;
    guarded([&] { cliente = app().dmter().nombre_cliente(nit); });
    if (cliente.isEmpty()) {
        // Another customer's branches are not offered for a third party that is none.
        showBranches(false);
        return;
    }
    guarded([&] {
        branches_->setParam("NIT", nit);
        branches_->open();
    });
    // The branch row is shown only for two or more branches; with one or none it stays hidden, yet
    // kFirstBranch is still written.
    showBranches(branches_->isActive() && branches_->recordCount() >= 2);
    d.setValue(kBranch, texts::kFirstBranch);
}

void Tfdevoluciondecheque::showBranches(bool shown) {
    branchLabel_->setVisible(shown);
    branchLookup_->setVisible(shown);
}

void Tfdevoluciondecheque::receivablesChanged() {
    const DataSet& d = document();
    // The box lookup is disabled only while an active record holds S; with no active record it
    // stays enabled.
    boxLookup_->setEnabled(!d.isActive() || d.value(kReceivables).toString() != "S");
}

// ------------------------------------------------------------------------ saving

bool Tfdevoluciondecheque::readyToSave() {
    // The base checks run first, then the NIT must hold more than spaces.
    if (!EntryWindow::readyToSave()) return false;
    if (!document().value(kNit).toString().trimmed().isEmpty()) return true;
    inform(texts::kNitRequired);
    return false;
}

void Tfdevoluciondecheque::cancelDocument() {
    const DataSet& d = document();
    // Asks whenever a record is current, changed or not.
    if (d.isActive() && d.recNo() >= 0 && !app().messages().ask(texts::kCancelUnsaved)) return;
    EntryWindow::cancelDocument();
}

// ------------------------------------------------------------------------ deposited cheques

void Tfdevoluciondecheque::openDepositedCheques() {
    // Nothing opens without an active record and an account; the account goes to the cheques
    // window through the shared cheque selection.
    const Value cuenta = document().isActive() ? document().value(kAccount) : Value();
    if (cuenta.isNull()) return;
    app().dmbnc().seleccionCheque.cuenta = cuenta.toString();
    ChildContext child = context();
    child.owner = this;
    guarded([&] { (new Tfchequeconsigna(app(), child))->open(); });
}

void Tfdevoluciondecheque::activated() {
    // The pick is written before the base activation runs.
    takeSelection();
    EntryWindow::activated();
}

void Tfdevoluciondecheque::takeSelection() {
    Tfdmbnc::SeleccionCheque& seleccion = app().dmbnc().seleccionCheque;
    DataSet& d = document();
    // An empty numero means nothing was picked.
    if (seleccion.numero.isEmpty() || !d.isActive()) return;
    if (d.state() == DataSet::State::Browse) d.edit();
    // writingCheque_ stops each of the three writes from starting a search, so findCheque runs
    // once with all three in place.
    writingCheque_ = true;
    d.setValue(kBank, seleccion.banco);
    d.setValue(kChequeAccount, seleccion.cuentaCheque);
    d.setValue(kNumber, seleccion.numero);
    writingCheque_ = false;
    // Clearing numero keeps the pick from being taken again on the next activation.
    seleccion.numero.clear();
    findCheque();
}

} // namespace qv
