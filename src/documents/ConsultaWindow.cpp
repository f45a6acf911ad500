/*
 * Shows one stored bank document read-only in a form, with its audit history and reprint and
 * posting actions. The constructor prepares three data sets (the document by :ID, the bank
 * accounts, the audit rows). Each member's constructor calls start() last. start() builds the rows
 * through the virtual layoutRows(), adds the history grid, buttons and stamp, then runs
 * readDocument(). readDocument() takes the identifier from the kind's slot in Tfdmbnc, opens the
 * document, fills the account numbers, stamp and history, and calls the documentRead() hook.
 * reprint() hands the identifier back through the same slot, and accounting() either posts the
 * document or opens its voucher.
 */
#include "documents/ConsultaWindow.h"

#include "data/DocumentKinds.h"
#include "data/Tfdmbnc.h"
#include "data/Tfdmcnt.h"
#include "documents/Texts.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "platform/FormBuilder.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Texts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <stdexcept>
#include <string>

namespace qv {

namespace {

// Column names shared by every kind. The account code is both bound in the document and located in
// the account list; the prefix is read again when posting.
constexpr const char* kAccount = "CUBA_COD";
constexpr const char* kPrefix = "PRBA_PREF";
// Option of the accounting module that lets a user edit vouchers.
constexpr int kEditVouchers = 31;

} // namespace

// The entry of a kind is found by its offset from tido::kFirst, not by its tido field, so the
// entries must stay in the order of the tido values. For example, the deposit entry asks for
// option 11, empties its slot once read and closes after a reprint; the cheque entry does neither.
const ConsultaKind& consultaKind(int tido) {
    static const std::array<ConsultaKind, 7> kinds{{
        {tido::kConsignacion,
         {613, 317},
         11,
         texts::kDepositNotFound,
         true,
         true,
         texts::kConsultLeave},
        {tido::kCheque,
         {458, 267},
         0,
         texts::kChequeNotFoundConsult,
         false,
         false,
         texts::kConsultLeave},
        {tido::kRetiro,
         {458, 351},
         0,
         texts::kWithdrawalNotFound,
         true,
         false,
         texts::kConsultLeave},
        {tido::kNotaDebito,
         {458, 249},
         0,
         texts::kDebitNoteNotFound,
         true,
         false,
         texts::kConsultLeave},
        {tido::kNotaCredito,
         {458, 211},
         0,
         texts::kCreditNoteNotFound,
         true,
         false,
         texts::kConsultLeave},
        {tido::kTraslado,
         {451, 343},
         0,
         texts::kTransferNotFound,
         true,
         false,
         texts::kConsultLeave},
        {tido::kDevolucionCheque,
         {485, 363},
         41,
         texts::kReturnNotFound,
         true,
         false,
         texts::kCancelButton},
    }};
    // Rejecting an unknown kind here keeps the index below inside the array; the exception reaches
    // whoever builds the window.
    if (!isDocumentKind(tido))
        throw std::out_of_range("Sin consulta para el tipo de documento " + std::to_string(tido));
    return kinds[tido - tido::kFirst];
}

// The document data set is named "C" plus the table with only its first letter capitalised; a
// table "CHEQUES" gives "CCheques". The window is centred at the kind's size, 613×317 for a
// deposit.
ConsultaWindow::ConsultaWindow(AppContext& app, const ChildContext& context, int tido)
    : ChildWindow(context, Placement::centred(consultaKind(tido).size, Placement::kBankMargin),
                  KeyPolicy::Bank),
      app_(app), kind_(entryKind(tido)), consulta_(consultaKind(tido)),
      document_(new DataSet(this, "C" + kind_.document().table.left(1).toUpper() +
                                      kind_.document().table.mid(1).toLower())),
      accounts_(new DataSet(this, "CCuentas_banco")), history_(new DataSet(this, "CAuditoria")) {
    const DocumentKind& doc = kind_.document();
    setWindowTitle(doc.consultationCaption);
    document_->setDatabase(app_.dm().Quorvan());
    // The whole row is read by the kind's identifier column; :ID is set in readDocument() from the
    // slot.
    document_->setCommandText("SELECT * FROM " + doc.table.toUpper() + " WHERE " +
                              doc.idColumn.toUpper() + " = :ID");
    accounts_->setDatabase(app_.dm().Quorvan());
    accounts_->setCommandText("select * from cuentas_banco order by cuba_codcta");
    history_->setDatabase(app_.dm().Quorvan());
    // Audit codes I, A and D become words and any other code is shown as stored. Rows with the
    // same time keep a fixed order through audi_id.
    history_->setCommandText(
        "select trim(decode(audi_oper, 'I', 'Grabado', 'A', 'Anulado', 'D', 'Eliminado', "
        "audi_oper)) as operacion, audi_usuario, audi_hora, audi_razon from auditoria where "
        "tido_cod = :TIDO "
        "and audi_iddoc = :ID order by audi_hora, audi_id");
}

void ConsultaWindow::configurarProviders() {
    app_.dm().errors().ConfigurarProviders(this);
}

// Called from the member's constructor rather than from this class's, so that layoutRows() and
// documentRead() reach the member's overrides; a virtual call made in the base constructor would
// not.
bool ConsultaWindow::start() {
    FormBuilder form(body());
    layoutRows(form);
    auto* history = new DataGrid(body());
    history->addColumn("OPERACION", texts::kHistoryOperation, 70);
    history->addColumn("AUDI_USUARIO", texts::kHistoryUser, 70);
    // Wide enough for the whole date and time.
    history->addColumn("AUDI_HORA", texts::kHistoryTime,
                       history->fontMetrics().horizontalAdvance("0000/00/00 00:00:00") + 16);
    history->addColumn("AUDI_RAZON", texts::kHistoryReason, 150);
    history->setReadOnly(true);
    history->setDataSet(history_);
    history->setFocusPolicy(Qt::NoFocus);
    // Caps the history at five text lines, so the form keeps most of the window.
    history->setMaximumHeight(history->fontMetrics().lineSpacing() * 5);
    history->horizontalHeader()->setStretchLastSection(true);
    form.wide(history);
    printButton_ = new QPushButton(texts::kReprintButton, body());
    accountingButton_ = new QPushButton(texts::kAccountingButton, body());
    leaveButton_ = new QPushButton(consulta_.leaveCaption, body());
    connect(printButton_, &QPushButton::clicked, this, &ConsultaWindow::reprint);
    connect(accountingButton_, &QPushButton::clicked, this, &ConsultaWindow::accounting);
    connect(leaveButton_, &QPushButton::clicked, this, &ConsultaWindow::close);
    form.buttons({printButton_, accountingButton_, leaveButton_});

    // The stamp lies over the fields, shown only on an annulled document.
    stamp_ = new QLabel(texts::kAnnulledStamp, body());
    // The object name is what the style sheet's QLabel#anulado selector matches, so the red double
    // border reaches only this label.
    stamp_->setObjectName("anulado");
    stamp_->setAlignment(Qt::AlignCenter);
    stamp_->setFixedSize(200, 100);
    stamp_->setStyleSheet(QStringLiteral(
        "QLabel#anulado { color: red; border: 6px double red; font-size: 30pt; font-weight: bold; "
        "background: transparent; }"));
    // Clicks pass through the stamp to the fields beneath it.
    stamp_->setAttribute(Qt::WA_TransparentForMouseEvents);
    stamp_->hide();

    configurarProviders();
    const bool shown = readDocument();
    // Closing is deferred to the event loop because start() is still running inside the member's
    // constructor; the caller also gets false.
    if (!shown) QTimer::singleShot(0, this, &ConsultaWindow::close);
    return shown;
}

bool ConsultaWindow::readDocument() {
    Tfdm& dm = app_.dm();
    Tfdmbnc& bnc = app_.dmbnc();
    const int tido = kind_.tido;
    // A refusal empties the slot whatever clearsSlot says, and nothing is opened, so accounts()
    // stays inactive.
    if (consulta_.accessOption != 0 && !dm.valide_acceso("BANCOS", consulta_.accessOption)) {
        bnc.setSlot(tido, {});
        app_.messages().inform(texts::kAccessRefused);
        return false;
    }
    bool found = false;
    dm.errors().guarded([&] {
        // The account list must be open before the number boxes are filled below, since
        // accountNumberOf() returns empty on an inactive list.
        accounts_->open();
        document_->setParam("ID", bnc.slot(tido).toInt());
        // The slot is emptied only after its identifier has been copied into :ID. A cheque
        // consultation leaves its slot as it was.
        if (consulta_.clearsSlot) bnc.setSlot(tido, {});
        document_->open();
        // found is set only after the open succeeds, so an error thrown inside the guarded block
        // leaves it false and the not-found message follows the error.
        found = !document_->isEmpty();
        if (!found) return;
        // id_ stays 0 when nothing was found, and reprint() and accounting() test for that.
        id_ = static_cast<int>(document_->value(kind_.document().idColumn).toInt());
        for (const auto& [column, number] : accountNumbers_)
            number->setText(accountNumberOf(document_->value(column)));
        // The stamp shows only when the annulled column is exactly "S".
        stamp_->setVisible(document_->value(kind_.document().annulledColumn).toString() == "S");
        placeStamp();
        // Both parameters are needed: audit rows of other kinds may carry the same document
        // identifier.
        history_->setParam("TIDO", tido);
        history_->setParam("ID", id_);
        history_->open();
        // The hook runs inside the guarded block, so a member's failure there is reported by the
        // same error service while found stays true.
        documentRead();
    });
    if (!found) app_.messages().inform(consulta_.notFound);
    return found;
}

// ------------------------------------------------------------------------ form

DataEdit* ConsultaWindow::addEdit(const QString& column, DataEdit* edit) {
    // The caller may pass a date or number field; otherwise a plain one is made. Keys are
    // upper-cased so edit() ignores case, and a second field for the same column replaces the
    // first in the map.
    if (!edit) edit = new DataEdit(body());
    edit->bind(document_, column);
    edit->setReadOnly(true);
    edits_[column.toUpper()] = edit;
    return edit;
}

DataEdit* ConsultaWindow::edit(const QString& column) const {
    const auto it = edits_.find(column.toUpper());
    return it == edits_.end() ? nullptr : it->second;
}

QString ConsultaWindow::accountNumberOf(const Value& cuenta) const {
    // Returns empty for a null code, an unopened list or a code not in the list.
    if (cuenta.isNull() || !accounts_->isActive() || !accounts_->locate(kAccount, {cuenta}))
        return {};
    return accounts_->value("CUBA_NUMERO").toString();
}

void ConsultaWindow::addAccountRow(FormBuilder& form, const QString& label, const QString& column,
                                   QLineEdit** number) {
    // The code box is only a display: it is disabled and shows the list's CUBA_CODCTA and
    // CUBA_NUMERO next to the code.
    auto* code = new LookupBox(body());
    code->setList(accounts_, kAccount, "CUBA_CODCTA;CUBA_NUMERO");
    code->bind(document_, column);
    code->setEnabled(false);
    auto* shown = new QLineEdit(body());
    shown->setReadOnly(true);
    shown->setFocusPolicy(Qt::NoFocus);
    // Keyed by the document column, so a transfer's origin and destination each get their own
    // number box, filled by readDocument().
    accountNumbers_[column] = shown;
    // Only the default layout passes an out-parameter, so accountNumber() stays null in members
    // that override layoutRows().
    if (number) *number = shown;
    form.row(label, {code, shown});
}

void ConsultaWindow::addNumberRow(FormBuilder& form) {
    form.row(texts::kNumberLabel, {addEdit(kPrefix), addEdit(kind_.document().numberColumn)});
}

void ConsultaWindow::addDateRow(FormBuilder& form) {
    form.row(texts::kDateLabel, addEdit(kind_.document().dateColumn, new DateEdit(body())));
}

void ConsultaWindow::layoutRows(FormBuilder& form) {
    addAccountRow(form, texts::kAccountLabel, kAccount, &accountNumber_);
    addNumberRow(form);
    addDateRow(form);
    addDocumentRows(form);
}

void ConsultaWindow::addDocumentRows(FormBuilder& form) {
    const EntryKind& k = kind_;
    // Each optional row appears only when the kind names its column.
    if (!k.disbursement.isEmpty()) form.row(texts::kDisbursementLabel, addEdit(k.disbursement));
    form.row(texts::kConceptLabel, addEdit(k.document().conceptColumn));
    if (!k.beneficiary.isEmpty()) {
        // A withdrawal shows its beneficiary's name alone.
        if (k.tido == tido::kRetiro)
            form.row(texts::kBeneficiaryLabel, addEdit(k.beneficiary));
        else
            form.row(texts::kBeneficiaryLabel, {addEdit(k.nit), addEdit(k.beneficiary)});
    }
    form.row(texts::kAmountLabel, addEdit(k.amount, new NumberEdit(body())));
    // The tax row sits beside the amount only when the tax base is the amount itself; otherwise
    // the tax belongs to the accompanying note below.
    if (!k.taxRate.isEmpty() && k.taxBase == k.amount)
        form.row(texts::kTaxLabel,
                 {addEdit(k.taxRate, new NumberEdit(body(), NumberFormat::Percent)),
                  addEdit(k.tax, new NumberEdit(body()))});
    if (!k.levy.isEmpty())
        form.row(texts::kLevyLabel,
                 {addEdit(k.levyRate, new NumberEdit(body(), NumberFormat::Plain)),
                  addEdit(k.levy, new NumberEdit(body()))});
    if (!k.notePrefix.isEmpty()) {
        // The note's rows carry the note group's prefix in their labels; here the tax base is
        // shown as the note's amount.
        form.row(texts::kNoteGroup + texts::kNumberLabel,
                 {addEdit(k.notePrefix), addEdit(k.noteNumber)});
        form.row(texts::kNoteGroup + texts::kNoteAmountLabel,
                 addEdit(k.taxBase, new NumberEdit(body())));
        form.row(texts::kNoteGroup + texts::kTaxLabel,
                 {addEdit(k.taxRate, new NumberEdit(body(), NumberFormat::Percent)),
                  addEdit(k.tax, new NumberEdit(body()))});
    }
}

void ConsultaWindow::placeStamp() {
    // A resize can arrive before start() has created the stamp.
    if (!stamp_) return;
    // Centres the stamp on the body: a 600×300 body puts the 200×100 stamp at (200, 100).
    stamp_->move((body()->width() - stamp_->width()) / 2,
                 (body()->height() - stamp_->height()) / 2);
    // Raised so the stamp stays above fields created after it.
    stamp_->raise();
}

void ConsultaWindow::resizeEvent(QResizeEvent* event) {
    ChildWindow::resizeEvent(event);
    placeStamp();
}

// ------------------------------------------------------------------------ actions

void ConsultaWindow::reprint() {
    // Does nothing when no document was found.
    if (id_ == 0) return;
    // The identifier travels through the kind's slot because the print callback is given only the
    // kind and this window.
    app_.dmbnc().setSlot(kind_.tido, QString::number(id_));
    if (app_.printDocument)
        app_.dm().errors().guarded([&] { app_.printDocument(kind_.tido, this); });
    // Only the deposit kind closes, and it does so even when no print callback is set or printing
    // failed.
    if (consulta_.closesAfterPrint) close();
}

void ConsultaWindow::accounting() {
    if (id_ == 0) return;
    Tfdm& dm = app_.dm();
    ErrorService& errors = dm.errors();
    const int tido = kind_.tido;
    Value voucher;
    // A failed lookup ends the action here, with the error already reported.
    if (!errors.guarded([&] {
            fb::Transaction tra(dm.Quorvan(), fb::TransactionOptions::lookup());
            // Only integers are joined into this text, so only digits enter it.
            voucher = fb::selectValue(tra, "select enco_consec from comprobante_encabezado "
                                           "where enco_tiporef = " +
                                               QString::number(tido) +
                                               " and enco_idref = " + QString::number(id_));
            tra.commit();
        }))
        return;

    // No voucher yet: the document is posted instead, and the voucher editor is not opened.
    if (voucher.isNull()) {
        // Posted now, as the entry windows post a document they store.
        Tfdmbnc& bnc = app_.dmbnc();
        const int cuenta = static_cast<int>(document_->value(kAccount).toInt());
        const QString prefijo = document_->value(kPrefix).toString();
        errors.guarded([&] {
            const int interfaz = bnc.abre_interfaz(tido, cuenta, true, prefijo);
            // An interface number of 0 means none could be opened, and nothing is posted.
            if (interfaz == 0) return;
            bnc.contabilice_documento(tido, id_, interfaz, [this] {
                if (app_.reviewPosting) app_.reviewPosting(this);
            });
        });
        return;
    }
    // Editing an existing voucher needs option 31 of "CONTABILIDAD" for the current user.
    if (!dm.acceso_editacomproba(dm.usuarioActual, "CONTABILIDAD", kEditVouchers)) {
        app_.messages().inform(texts::kAccessRefused);
        return;
    }
    // The voucher's number is left in the accounting module before the editor callback runs, since
    // the callback is given only this window.
    app_.dmcnt().comprobanteEditar = static_cast<int>(voucher.toInt());
    if (app_.editVoucher) errors.guarded([&] { app_.editVoucher(this); });
}

bool ConsultaWindow::windowKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F2:
        reprint();
        return true;
    case Qt::Key_F11:
        accounting();
        return true;
    default:
        // Every other key goes to the base window's handling.
        return ChildWindow::windowKey(event);
    }
}

// ------------------------------------------------------------------------ members

Tfconscheques::Tfconscheques(AppContext& app, const ChildContext& context)
    : ConsultaWindow(app, context, tido::kCheque) {
    // start() comes last, once the object is a Tfconscheques, so the shared layout is used.
    start();
}

Tfconsnotasdebito::Tfconsnotasdebito(AppContext& app, const ChildContext& context)
    : ConsultaWindow(app, context, tido::kNotaDebito) {
    start();
}

Tfconsnotascredit::Tfconsnotascredit(AppContext& app, const ChildContext& context)
    : ConsultaWindow(app, context, tido::kNotaCredito) {
    start();
}

Tfconsretiros::Tfconsretiros(AppContext& app, const ChildContext& context)
    : ConsultaWindow(app, context, tido::kRetiro) {
    start();
}

Tfconstransferencia::Tfconstransferencia(AppContext& app, const ChildContext& context)
    : ConsultaWindow(app, context, tido::kTraslado) {
    start();
}

// Origin and destination are two account rows; neither fills accountNumber().
void Tfconstransferencia::layoutRows(FormBuilder& form) {
    addAccountRow(form, texts::kOriginLabel, kAccount);
    addAccountRow(form, texts::kDestinationLabel, "TRAS_CTADEST");
    addNumberRow(form);
    addDateRow(form);
    addDocumentRows(form);
}

Tfconsdevolucioncheque::Tfconsdevolucioncheque(AppContext& app, const ChildContext& context)
    : ConsultaWindow(app, context, tido::kDevolucionCheque) {
    start();
}

void Tfconsdevolucioncheque::layoutRows(FormBuilder& form) {
    addAccountRow(form, texts::kAccountLabel, kAccount);
    addNumberRow(form);
    addDateRow(form);
    // The returned cheque's own bank, account, number, date and amount, then the concept and the
    // third party it was received from.
    form.row(texts::kChequeBankLabel, addEdit("DVCH_BANCO"))
        .row(texts::kAccountLabel, addEdit("DVCH_CUENTA"))
        .row(texts::kChequeNumberLabel, addEdit("DVCH_NROCH"))
        .row(texts::kDateLabel, {addEdit("DVCH_FECCH", new DateEdit(body())),
                                 addEdit(kind().amount, new NumberEdit(body()))})
        .row(texts::kConceptLabel, addEdit(kind().document().conceptColumn))
        .row(texts::kReceivedFromLabel, {addEdit(kind().nit), addEdit(kind().beneficiary)});
    auto* receivables = new CheckField(texts::kReceivablesCheck, body());
    // The receivables check is bound to the document like the fields, and cannot be changed.
    receivables->bind(&document(), "DVCH_CARTERA");
    receivables->setReadOnly(true);
    form.wide(receivables);
    deposit_ = new QLineEdit(body());
    deposit_->setReadOnly(true);
    form.row(texts::kReturnedFromDepositLabel, deposit_);
}

// The deposit line the cheque came back from, as the server linked it.
void Tfconsdevolucioncheque::documentRead() {
    // Cleared first so the text of an earlier read never stays when the link is missing.
    deposit_->clear();
    const Value consigna = document().value("CONS_ID");
    if (consigna.isNull()) return;
    // A separate lookup transaction; it runs within readDocument()'s guarded block, so its errors
    // are reported there.
    fb::Transaction tra(app().dm().Quorvan(), fb::TransactionOptions::lookup());
    const auto rows = fb::selectAll(tra,
                                    "select prba_pref, cons_numero, cons_fecha from consigna "
                                    "where cons_id = ?",
                                    {consigna});
    if (rows.empty()) return;
    // The deposit is described by its trimmed prefix, its number, its date as yyyy/MM/dd and the
    // return's CODE_ITEM2; only the first row is used.
    deposit_->setText(texts::kReturnedFromDeposit.arg(rows.front().at(0).toString().trimmed(),
                                                      rows.front().at(1).toString(),
                                                      rows.front().at(2).toDate().toString(
                                                          "yyyy/MM/dd"),
                                                      document().value("CODE_ITEM2").toString()));
}

Tconsconsignaban::Tconsconsignaban(AppContext& app, const ChildContext& context)
    : ConsultaWindow(app, context, tido::kConsignacion),
      lines_(new DataSet(this, "CConsigna_detalle")), methods_(new DataSet(this, "CFormas_pago")) {
    // Both data sets must be ready before start(), since layoutRows() looks payment methods up in
    // methods_ and documentRead() opens them.
    fb::Database& db = app.dm().Quorvan();
    lines_->setDatabase(db);
    lines_->setCommandText("SELECT * FROM CONSIGNA_DETALLE WHERE CONS_ID = :CONS_ID ORDER BY "
                           "CODE_ITEM2");
    methods_->setDatabase(db);
    methods_->setCommandText("select * from formas_pago order by fopa_id");
    start();
}

void Tconsconsignaban::layoutRows(FormBuilder& form) {
    addAccountRow(form, texts::kDepositAccountLabel, "CUBA_COD");
    addNumberRow(form);
    addDateRow(form);
    form.row(texts::kConceptLabel, addEdit(kind().document().conceptColumn));
    grid_ = new DataGrid(body());
    grid_->addColumn("CAJA_ID", QStringLiteral("Caja"), 40);
    // The payment method column shows FOPA_NOM looked up by FOPA_ID.
    grid_->addColumn("FOPA_ID", QStringLiteral("Forma pago"), 110)
        .lookupIn(methods_, "FOPA_ID", "FOPA_NOM");
    grid_->addColumn("CODE_BANCO", QStringLiteral("Bco"), 35);
    grid_->addColumn("CODE_CUENTA", QStringLiteral("Cuenta"), 90);
    grid_->addColumn("CODE_NUMERO", QStringLiteral("Número"), 80);
    grid_->addColumn("CODE_FECHA", QStringLiteral("Fecha"), 80).footerLabel(texts::kLinesTotal);
    // The total of the lines is summed in the amount column's footer, labelled under the date
    // column.
    grid_->addColumn("CODE_MONTO", QStringLiteral("Monto"), 100).money().sum();
    // A cheque that came back: its return's consultation names this line.
    grid_->addColumn("CODE_DEVUELTO", texts::kReturnedColumn, 35).checkBox();
    grid_->setReadOnly(true);
    grid_->setDataSet(lines_);
    grid_->setSearchTimeout(searchDuration());
    grid_->setOutput(texts::kDepositConsultTitle, texts::kDepositConsultFile);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Five lines in sight with the headings, the footer and the scroll bar: the window grows
    // to hold them beside the history.
    grid_->setMinimumHeight(grid_->verticalHeader()->defaultSectionSize() * 9);
    form.wide(grid_);
}

void Tconsconsignaban::documentRead() {
    // Payment methods are opened before the lines, so the grid can name each line's method.
    methods_->open();
    lines_->setParam("CONS_ID", documentId());
    lines_->open();
    // All lines are fetched at once, right after opening.
    lines_->fetchAll();
}

void Tconsconsignaban::activated() {
    // The account list is read again each time the clerk comes back.
    if (accounts().isActive()) app().dm().errors().guarded([&] { accounts().open(); });
}

} // namespace qv
