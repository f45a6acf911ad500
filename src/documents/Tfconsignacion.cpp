/*
 * Runs the deposit entry window, with the header fields from the entry base and a grid and
 * navigator that edit the deposit lines. The lines live in a detail data set linked to the header
 * through CONS_ID. Data set hooks drive the line logic: a new line gets the next item number and
 * its defaults, a changed bank, account or number looks the document up in the line's box, a
 * changed cash amount is checked against the box's cash, and every post of a line passes
 * lineChecks. Documents picked in the cash-box documents window come back through the data
 * module's shared selection and are written into lines on activation. items_, cashCheck_,
 * headerPosted_ and handingOver_ are the state these hooks share.
 */
#include "documents/Tfconsignacion.h"

#include "data/Texts.h"
#include "data/Tfdmcja.h"
#include "documents/Texts.h"
#include "documents/Tfdocencaja.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/FormBuilder.h"
#include "shell/AppContext.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

namespace qv {

namespace {

// Column names of a deposit line, used by the data set hooks, the checks and the grid alike.
constexpr const char* kMethod = "FOPA_ID";
constexpr const char* kBox = "CAJA_ID";
constexpr const char* kBank = "CODE_BANCO";
constexpr const char* kAccount = "CODE_CUENTA";
constexpr const char* kNumber = "CODE_NUMERO";
constexpr const char* kDate = "CODE_FECHA";
constexpr const char* kAmount = "CODE_MONTO";
constexpr const char* kItem = "CODE_ITEM2";
// Payment method ids compared against FOPA_ID: cash lines are checked against the box's cash, and
// cheque lines must name their bank, account and number.
constexpr int kCash = 1;
constexpr int kCheque = 2;

// A null amount counts as zero, so a blank amount is refused or dropped in the same way as a typed
// 0.
bool zeroOrEmpty(const Value& amount) {
    return amount.isNull() || amount.toDecimal().isZero();
}

} // namespace

// The line query takes CONS_ID as a parameter that starts at 0, and the master link to the
// header's CONS_ID keeps the lines following the header record. Every hook and the payment-method
// query are set up before start() is called.
Tfconsignacion::Tfconsignacion(AppContext& app, const ChildContext& context)
    : EntryWindow(app, context, tido::kConsignacion),
      lines_(new DataSet(this, "CConsigna_detalle")), boxes_(new DataSet(this, "CCajas")),
      methods_(new DataSet(this, "CFormas_pago")) {
    fb::Database& db = app.dm().Quorvan();
    lines_->setDatabase(db);
    lines_->setCommandText("SELECT * FROM CONSIGNA_DETALLE WHERE CONS_ID = :CONS_ID");
    lines_->setParam("CONS_ID", 0);
    lines_->setMaster(&document(), "CONS_ID", "CONS_ID");
    // Each new line is filled by newLine, and each post of a line goes through lineChecks, whose
    // result is returned to the data set.
    lines_->onNewRecord = [this](DataSet&) { newLine(); };
    lines_->beforePost = [this](DataSet&) { return lineChecks(); };
    lines_->onChange(kAmount, [this] { amountChanged(); });
    // Any of the three document fields runs the lookup, but documentChanged waits until all three
    // are filled, so they can be typed in any order.
    for (const char* column : {kBank, kAccount, kNumber})
        lines_->onChange(column, [this] { documentChanged(); });
    // Once the header has been posted, a line moved to is put in edit at once.
    connect(lines_, &DataSet::recordChanged, this, [this] {
        // headerPosted_ is set only by a readyToSave that passed, and it is cleared for each
        // opened or started record. Lines without a payment method stay in browse.
        if (headerPosted_ && lines_->state() == DataSet::State::Browse && lines_->recNo() >= 0 &&
            !lines_->value(kMethod).isNull())
            lines_->edit();
    });
    methods_->setDatabase(db);
    methods_->setCommandText("select * from formas_pago order by fopa_id");
    start();
}

// The header rows come first, then the grid and the navigator, both bound to the same line set, so
// a move or insert from either acts on the same current line.
void Tfconsignacion::layoutRows(FormBuilder& form) {
    addAccountRow(form, texts::kDepositAccountLabel);
    addDateRow(form);
    addNumberRow(form);
    form.row(texts::kConceptLabel, addEdit(kind().document().conceptColumn));

    grid_ = new DataGrid(body());
    // Each column is as wide as a sample of its widest expected text plus 12 pixels. For example,
    // a sample 100 pixels wide gives a 112-pixel column.
    const auto fit = [this](const QString& text) {
        return grid_->fontMetrics().horizontalAdvance(text) + 12;
    };
    // Box and method cells store the id and show the name looked up in the boxes and methods sets.
    grid_->addColumn(kBox, QStringLiteral("Caja"), fit(QStringLiteral("CAJA OFICINA PRINC")))
        .lookupIn(boxes_, kBox, "CAJA_NOMBRE");
    grid_->addColumn(kMethod, QStringLiteral("Forma pago"), fit(QStringLiteral("TARJETA DEBITO")))
        .lookupIn(methods_, kMethod, "FOPA_NOM");
    grid_->addColumn(kBank, QStringLiteral("Bco"), fit(QStringLiteral("Bco")));
    grid_->addColumn(kAccount, QStringLiteral("Cuenta"), fit(QStringLiteral("99999999999")));
    grid_->addColumn(kNumber, QStringLiteral("Número"), fit(QStringLiteral("99999999")));
    grid_->addColumn(kDate, QStringLiteral("Fecha"), fit(QStringLiteral("9999/99/99")))
        .footerLabel(texts::kLinesTotal);
    // The amount column is last and carries the footer sum, and the date column beside it carries
    // the sum's label.
    grid_->addColumn(kAmount, QStringLiteral("Monto"), fit(QStringLiteral("999,999,999.00")))
        .money()
        .sum();
    grid_->setDataSet(lines_);
    grid_->setOutput(QStringLiteral("Consignación"), QStringLiteral("Consignación"));
    grid_->setEnterMovesColumn(true);
    grid_->setSearchTimeout(searchDuration());
    // Edits the grid refuses are reported through the window's inform.
    grid_->setRefusalHandler([this](const QString& message) { inform(message); });
    // A double click opens the box's documents; typing edits a cell.
    grid_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid_->horizontalHeader()->setStretchLastSection(true);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { openBoxDocuments(); });
    form.wide(grid_);

    // The navigator has no post or edit buttons. Lines are posted by readyToSave or by the Insert
    // and Down keys in windowKey.
    navigator_ = new DataNavigator(body(), DataNavigator::Moves | DataNavigator::Insert |
                                               DataNavigator::Delete | DataNavigator::Cancel);
    navigator_->setDataSet(lines_);
    form.wide(navigator_);
}

// ------------------------------------------------------------------------ opening

void Tfconsignacion::documentOpened() {
    // The lookup sets are opened only the first time; the line set is opened again for every
    // document.
    if (!methods_->isActive()) methods_->open();
    if (!boxes_->isActive()) app().dmcja().abra_cajas(*boxes_);
    lines_->open();
    // An unfinished deposit opened for completion goes on after its highest line.
    items_ = 0;
    // Example: an opened deposit with items 1, 2 and 4 leaves items_ at 4, so the next new line is
    // item 5. With no lines it stays 0 and the first line is item 1.
    const int item = lines_->fieldIndex(kItem);
    for (int row = 0; row < lines_->recordCount(); ++row)
        items_ = std::max(items_, static_cast<int>(lines_->valueAt(row, item).toInt()));
    headerPosted_ = false;
}

// A fresh record restarts the item numbering and turns off the edit-on-move behaviour until the
// next accepted save.
void Tfconsignacion::recordStarted() {
    items_ = 0;
    headerPosted_ = false;
}

// Every new line gets the next item number, the three flags set to N, the header's date, cash as
// method, and the first listed box when boxes are loaded. Moving to the first box moves the boxes
// set's cursor. Arming cashCheck_ lets amountChanged cut this line's amount once.
void Tfconsignacion::newLine() {
    DataSet& l = *lines_;
    l.setValue(kItem, ++items_);
    l.setValue("CODE_ANULADO", "N");
    l.setValue("CODE_TRANSMIT", "N");
    l.setValue("CODE_DEVUELTO", "N");
    l.setValue(kDate, document().value(kind().document().dateColumn));
    l.setValue(kMethod, kCash);
    if (boxes_->isActive() && !boxes_->isEmpty()) {
        boxes_->first();
        l.setValue(kBox, boxes_->value(kBox));
    }
    cashCheck_ = true;
}

// ------------------------------------------------------------------------ line checks

bool Tfconsignacion::lineChecks() {
    // A line without a payment method is cancelled instead of checked.
    DataSet& l = *lines_;
    if (l.value(kMethod).isNull()) {
        l.cancel();
        return true;
    }
    // The checks run in this order: zero or empty amount, negative amount, then, for cheques only,
    // an empty bank, account or number. The first failure shows its message and returns false.
    const Value monto = l.value(kAmount);
    if (zeroOrEmpty(monto)) {
        inform(texts::kLineAmountZero);
        return false;
    }
    if (monto.toDecimal().isNegative()) {
        inform(texts::kLineAmountNegative);
        return false;
    }
    if (l.value(kMethod).toInt() == kCheque &&
        (l.fieldIsEmpty(l.fieldIndex(kBank)) || l.fieldIsEmpty(l.fieldIndex(kAccount)) ||
         l.fieldIsEmpty(l.fieldIndex(kNumber)))) {
        inform(texts::kChequeIncomplete);
        return false;
    }
    return true;
}

// The current row is skipped when summing, and a line without a box counts no other line. Example:
// if efectivo_caja returns 500 and another cash line of the same box holds 200, it is called with
// monto+200 and the result is 300.
Decimal Tfconsignacion::cashAvailable(const Decimal& monto, const QDate& fecha) {
    const DataSet& l = *lines_;
    const Value caja = l.value(kBox);
    const int method = l.fieldIndex(kMethod);
    const int box = l.fieldIndex(kBox);
    const int amount = l.fieldIndex(kAmount);
    Decimal others;
    for (int row = 0; row < l.recordCount(); ++row)
        if (row != l.recNo() && l.valueAt(row, method).toInt() == kCash && !caja.isNull() &&
            l.valueAt(row, box) == caja)
            others += l.valueAt(row, amount).toDecimal();
    Decimal saldo;
    // If the call fails inside guarded, saldo keeps its default-constructed value.
    guarded([&] { saldo = app().dmcja().efectivo_caja(caja, fecha, monto + others); });
    return saldo - others;
}

// Acts only on cash lines while cashCheck_ is armed, and only when the CAJA/EGRESOS setting is SI.
// Example: with 300 available, a typed 450 becomes 300. A negative availability writes a
// default-constructed Decimal instead.
void Tfconsignacion::amountChanged() {
    DataSet& l = *lines_;
    if (!cashCheck_ || l.value(kMethod).toInt() != kCash || l.value(kMethod).isNull()) return;
    if (app().dm().configuracion("CAJA", "EGRESOS", texts::kValidateCash) != "SI") return;
    const Decimal monto = l.value(kAmount).toDecimal();
    const Decimal disponible =
        cashAvailable(monto, document().value(kind().document().dateColumn).toDate());
    if (monto <= disponible) return;
    // Cut once to what the box holds; typing again on this line is taken as typed.
    cashCheck_ = false;
    l.setValue(kAmount, disponible.isNegative() ? Decimal() : disponible);
}

// handingOver_ mutes this hook while a whole document is written, and the writer calls it once
// afterwards. Cash lines only get the amount check. Other methods are looked up in the line's box
// once bank, account and number are all present.
void Tfconsignacion::documentChanged() {
    if (handingOver_) return;
    DataSet& l = *lines_;
    const Value metodo = l.value(kMethod);
    if (metodo.isNull()) return;
    if (metodo.toInt() == kCash) {
        if (zeroOrEmpty(l.value(kAmount))) {
            inform(texts::kCashZero);
            return;
        }
        if (app().dm().configuracion("CAJA", "EGRESOS", texts::kValidateCash) == "SI")
            cashAvailable(l.value(kAmount).toDecimal(), l.value(kDate).toDate());
        return;
    }
    const QString banco = l.value(kBank).toString().trimmed();
    const QString cuenta = l.value(kAccount).toString().trimmed();
    const QString numero = l.value(kNumber).toString().trimmed();
    if (banco.isEmpty() || cuenta.isEmpty() || numero.isEmpty()) return;
    Tfdmcja& cja = app().dmcja();
    const Value caja = l.value(kBox);
    guarded([&] {
        if (cja.valide_doc_en_caja(caja, metodo, numero, cuenta, banco)) {
            QDate fecha;
            const Decimal monto =
                cja.monto_doc_en_caja(caja, metodo, &fecha, numero, cuenta, banco);
            // Writing the amount fires amountChanged, which returns at once because the method
            // here isn't cash.
            l.setValue(kAmount, monto);
            if (fecha.isValid()) l.setValue(kDate, fecha);
        } else if (app().dm().configuracion("BANCOS", "CONSIGNACIONES", texts::kValidateMethods) ==
                   "SI") {
            inform(texts::kNotInBox);
            // Each cleared field would otherwise re-enter this method through its change hook. The
            // three fields are cleared only when the BANCOS/CONSIGNACIONES setting is SI;
            // otherwise an unknown document is kept as typed.
            handingOver_ = true;
            for (const char* column : {kBank, kAccount, kNumber})
                l.setValue(column, Value());
            handingOver_ = false;
        }
    });
}

// ------------------------------------------------------------------------ saving

bool Tfconsignacion::readyToSave() {
    // A cell being typed in is written first.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != grid_ && grid_->isAncestorOf(focus)) grid_->setFocus();
    DataSet& l = *lines_;
    // A line in edit or insert with a zero or empty amount is dropped rather than refused, so a
    // trailing blank line doesn't block the save. Any other such line must post, and a refused
    // post stops the save.
    if (l.state() == DataSet::State::Edit || l.state() == DataSet::State::Insert) {
        if (zeroOrEmpty(l.value(kAmount)))
            l.cancel();
        else if (!l.post())
            return false;
    }
    if (l.isEmpty()) {
        inform(texts::kZeroDocument);
        return false;
    }
    // Reached only when the save may go on; from here, moving to a line puts it in edit.
    headerPosted_ = true;
    return true;
}

void Tfconsignacion::cancelDocument() {
    // Asks only when the line set holds changes; otherwise the base cancels at once.
    if (lines_->hasChanges() && !app().messages().ask(texts::kCancelUnsaved)) return;
    EntryWindow::cancelDocument();
}

// ------------------------------------------------------------------------ box documents

void Tfconsignacion::openBoxDocuments() {
    // The current line's box goes to the documents window through the shared selection, which that
    // window reads and clears in its constructor.
    const Value caja = lines_->isActive() && lines_->recNo() >= 0 ? lines_->value(kBox) : Value();
    if (caja.isNull()) {
        inform(texts::kBoxFirst);
        return;
    }
    app().dm().seleccionCaja.caja = caja.toString();
    ChildContext child = context();
    child.owner = this;
    guarded([&] { (new Tfdocencaja(app(), child))->open(); });
}

void Tfconsignacion::activated() {
    EntryWindow::activated();
    // Accounts, prefixes and payment methods created meanwhile appear.
    guarded([&] {
        if (accounts().isActive()) accounts().open();
        // Payment methods are reloaded only while the lines hold no unsaved changes.
        if (methods_->isActive() && !lines_->hasChanges()) methods_->open();
    });
    // takeSelection runs on every activation and returns at once while the selection is empty.
    refreshPrefixes();
    takeSelection();
}

// The documents chosen in the cash-box documents window: the first fills the line being
// typed (or a new one), each further one a new line; each line's document is written whole
// and then checked once.
void Tfconsignacion::takeSelection() {
    // The list is moved out and cleared before any line is written, so the same picks are not
    // taken again on a later activation. If a post is refused, the remaining picks are lost with
    // the local copy.
    Tfdm::SeleccionCaja& seleccion = app().dm().seleccionCaja;
    if (seleccion.documentos.empty() || !lines_->isActive() || !document().isActive()) return;
    const std::vector<Tfdm::DocumentoCaja> documentos = std::move(seleccion.documentos);
    seleccion.documentos.clear();
    DataSet& l = *lines_;
    bool first = true;
    for (const Tfdm::DocumentoCaja& doc : documentos) {
        // An entry without a method or number becomes no line. Its method is kept in formaPago,
        // which the documents window reads when it next opens.
        if (doc.formaPago.isEmpty() || doc.numero.isEmpty()) {
            seleccion.formaPago = doc.formaPago;
            continue;
        }
        const bool typing =
            l.state() == DataSet::State::Edit || l.state() == DataSet::State::Insert;
        // Example: with three picks while a line is being typed, the first fills that line, and
        // the second and third each post the previous line and append a new one.
        if (!first || !typing) {
            if (!l.post()) break;
            l.append();
        }
        first = false;
        handingOver_ = true;
        // The box arrives as text and is stored as a number, like the method.
        l.setValue(kBox, doc.caja.toInt());
        l.setValue(kMethod, doc.formaPago.toInt());
        l.setValue(kBank, doc.banco);
        l.setValue(kAccount, doc.cuenta);
        l.setValue(kNumber, doc.numero);
        handingOver_ = false;
        documentChanged();
    }
    focusLine();
}

// After the activation has given the focus back to where it was.
void Tfconsignacion::focusLine() {
    // A zero-delay timer runs this after the current event has finished. It keeps the current
    // column, or column 0 when no cell is current, because an invalid index gives column -1.
    QTimer::singleShot(0, grid_, [this] {
        grid_->setFocus();
        if (lines_->recNo() >= 0)
            grid_->setCurrentIndex(grid_->model()->index(
                lines_->recNo(), std::max(0, grid_->currentIndex().column())));
    });
}

// ------------------------------------------------------------------------ keys

bool Tfconsignacion::windowKey(QKeyEvent* event) {
    // Insert and Down are taken only while the grid itself has the focus, not an open cell editor.
    const bool inGrid = QApplication::focusWidget() == grid_;
    switch (event->key()) {
    case Qt::Key_F8:
        openBoxDocuments();
        return true;
    case Qt::Key_F12:
        if (!(event->modifiers() & Qt::ShiftModifier)) return false;
        accountBox()->setFocus();
        return true;
    case Qt::Key_Insert:
        if (!inGrid) return false;
        // A new line, as the navigator's insert.
        if (lines_->post()) {
            // The new line is made current in the first column; if the post is refused, the key is
            // still consumed and nothing moves.
            lines_->append();
            grid_->setCurrentIndex(grid_->model()->index(lines_->recNo(), 0));
        }
        return true;
    case Qt::Key_Down:
        // Down from the last line starts a new one.
        if (!inGrid || lines_->state() == DataSet::State::Insert ||
            lines_->recNo() < lines_->recordCount() - 1)
            return false;
        if (lines_->post()) {
            const int column = std::max(0, grid_->currentIndex().column());
            lines_->append();
            grid_->setCurrentIndex(grid_->model()->index(lines_->recNo(), column));
        }
        return true;
    default:
        return EntryWindow::windowKey(event);
    }
}

} // namespace qv
