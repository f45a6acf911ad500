/*
 * Drives the entry window shared by the bank-document kinds. It builds the form from the kind's
 * columns, keeps one cached row of the kind's table in document_, and runs the save. The
 * constructor wires change handlers onto document_, and a member window's constructor then calls
 * start(), which lays out the rows, installs the error providers and opens the data. Column
 * changes route into EntryNumbering, the date check and computeTax/computeLevy. computeTax and
 * computeLevy write through setComputed, whose failures gather in notComputed_ and block save().
 * save() checks the header, obtains the identifier, sends the row and posts it in one transaction,
 * then finishes posting, prints and starts the next document.
 */
#include "documents/EntryWindow.h"

#include "data/DocumentKinds.h"
#include "data/Tfdmbnc.h"
#include "data/Tfdmcnt.h"
#include "data/Tfdmter.h"
#include "documents/NotaDebitoGroup.h"
#include "documents/Texts.h"
#include "platform/DataSet.h"
#include "platform/FormBuilder.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace qv {

namespace {

// The account and prefix columns are named the same for every kind, unlike the number and date
// columns, which come from DocumentKind.
constexpr const char* kAccount = "CUBA_COD";
constexpr const char* kPrefix = "PRBA_PREF";

// The dataset name is 'C' plus the table name with its first letter upper-case and the rest
// lower-case; for example, consignaciones becomes CConsignaciones.
QString datasetName(const QString& table) {
    return 'C' + table.left(1).toUpper() + table.mid(1).toLower();
}

} // namespace

// ------------------------------------------------------------------------ PrefixBox

PrefixBox::PrefixBox(QWidget* parent) : QComboBox(parent), DataControl(this) {
    // loading_ is raised while items are refilled or the selection is set from the field, so those
    // steps never write back. Writing happens only when writable(false) allows it; otherwise the
    // box returns to the stored value.
    connect(this, &QComboBox::activated, this, [this](int item) {
        if (loading_ || item < 0) return;
        if (writable(false))
            link_->write(itemText(item));
        else
            refresh();
    });
}

void PrefixBox::setPrefixes(const QStringList& prefixes) {
    // Items are replaced under loading_ so that clearing the list writes nothing. The refresh that
    // follows then selects the stored prefix among the new items.
    loading_ = true;
    clear();
    addItems(prefixes);
    loading_ = false;
    refresh();
}

void PrefixBox::refresh() {
    if (loading_) return;
    loading_ = true;
    // findText answers -1 when the stored prefix is not offered, which leaves the box with no
    // selection.
    setCurrentIndex(findText(link_->value().toString()));
    loading_ = false;
}

// ------------------------------------------------------------------------ EntryWindow

EntryWindow::EntryWindow(AppContext& app, const ChildContext& context, int tido)
    : ChildWindow(context, Placement::centred(entryKind(tido).size, Placement::kBankMargin),
                  KeyPolicy::Bank),
      app_(app), kind_(entryKind(tido)),
      document_(new DataSet(this, datasetName(kind_.document().table))),
      accounts_(new DataSet(this, "CCuentas_banco")), numbering_(app.dmbnc(), tido, *this) {
    const DocumentKind& doc = kind_.document();
    setWindowTitle(doc.entryCaption);

    document_->setDatabase(app_.dm().Quorvan());
    // Only the row whose identifier equals :ID is read. With ID 0 this is the kind's unfinished
    // document, since newRecord stores 0 there until save obtains a real identifier.
    document_->setCommandText("SELECT * FROM " + doc.table.toUpper() + " WHERE " +
                              doc.idColumn.toUpper() + " = :ID");
    document_->setParam("ID", 0);
    // Every append fills the new row's defaults through newRecord.
    document_->onNewRecord = [this](DataSet&) { newRecord(); };
    accounts_->setDatabase(app_.dm().Quorvan());
    accounts_->setCommandText("select * from cuentas_banco order by cuba_codcta");

    document_->onChange(kAccount, [this] { accountChanged(); });
    document_->onChange(kPrefix, [this] { prefixChanged(); });
    document_->onChange(doc.numberColumn, [this] { numberChanged(); });
    document_->onChange(doc.dateColumn, [this] { dateChanged(); });
    // The tax is recomputed before the levy. In the table, the tax base is either the amount or
    // the levy addend, and both feed the levy's base.
    if (!kind_.taxBase.isEmpty())
        document_->onChange(kind_.taxBase, [this] {
            computeTax();
            computeLevy();
        });
    if (!kind_.taxRate.isEmpty()) document_->onChange(kind_.taxRate, [this] { computeTax(); });
    if (!kind_.levy.isEmpty()) {
        // When the amount is itself the tax base, the handler above already recomputes the levy.
        // Registering another handler would compute it twice on each change.
        if (kind_.amount != kind_.taxBase)
            document_->onChange(kind_.amount, [this] { computeLevy(); });
        document_->onChange(kind_.levyRate, [this] { computeLevy(); });
        if (!kind_.noteFlag.isEmpty())
            document_->onChange(kind_.noteFlag, [this] { computeLevy(); });
    }
    // An amount written again, computed or typed, no longer holds the save.
    for (const QString& computed : {kind_.levy, kind_.tax})
        if (!computed.isEmpty())
            document_->onChange(computed, [this, computed] { notComputed_.erase(computed); });
    if (!kind_.nit.isEmpty()) document_->onChange(kind_.nit, [this] { nitChanged(); });
}

EntryWindow::~EntryWindow() = default;

void EntryWindow::start() {
    // The rows are built before openDocument. The append there calls newRecord, which uses
    // accountNumber_ and runs the members' hooks on controls that must already exist.
    FormBuilder form(body());
    layoutRows(form);
    saveButton_ = new QPushButton(texts::kSaveButton, body());
    cancelButton_ = new QPushButton(texts::kCancelButton, body());
    connect(saveButton_, &QPushButton::clicked, this, &EntryWindow::save);
    connect(cancelButton_, &QPushButton::clicked, this, &EntryWindow::cancelDocument);
    form.buttons({saveButton_, cancelButton_});
    configurarProviders();
    openDocument();
}

void EntryWindow::configurarProviders() {
    app_.dm().errors().ConfigurarProviders(this);
    // A number that another clerk stored meanwhile is told by the numbering, with the
    // number it proposes instead.
    document_->onUpdateError = [this, report = document_->onUpdateError](DataSet& d,
                                                                         const std::exception& e) {
        // When the numbering recognises the failure as a number stored meanwhile, it deals with it
        // and the error is only logged. Any other failure goes to the earlier reporter.
        if (numbering_.numberStoredMeanwhile(e, d.value(kind_.document().numberColumn).toString()))
            app_.dm().errors().log(rawText(e));
        else
            report(d, e);
    };
}

// ------------------------------------------------------------------------ form

void EntryWindow::layoutRows(FormBuilder& form) {
    addAccountRow(form, texts::kAccountLabel);
    addDateRow(form);
    addNumberRow(form);
    addDocumentRows(form);
}

DataEdit* EntryWindow::addEdit(const QString& column, DataEdit* edit) {
    if (!edit) edit = new DataEdit(body());
    edit->bind(document_, column);
    edit->setRefusalHandler([this](const QString& message) { inform(message); });
    // Keys are upper-cased so edit() finds a field whatever the case of the column name. A second
    // edit on the same column replaces the first in the map.
    edits_[column.toUpper()] = edit;
    return edit;
}

DataEdit* EntryWindow::edit(const QString& column) const {
    const auto it = edits_.find(column.toUpper());
    // The answer is null for a column that has no field, for instance the NIT of a kind without a
    // third party.
    return it == edits_.end() ? nullptr : it->second;
}

void EntryWindow::addAccountRow(FormBuilder& form, const QString& label) {
    accountBox_ = new LookupBox(body());
    // The list is accounts_, keyed by CUBA_COD; its display columns are given as one string
    // separated by semicolons.
    accountBox_->setList(accounts_, kAccount, "CUBA_CODCTA;CUBA_NUMERO");
    accountBox_->bind(document_, kAccount);
    // Choosing the account shown again (an unfinished document opened for completion)
    // still reads its prefixes.
    connect(accountBox_, &QComboBox::activated, this, [this] {
        // After a real change, the onChange handler has already set accountShown_ to the new
        // value. So this reads the account again only when that handler did not run.
        if (document_->isActive() && document_->value(kAccount) != accountShown_) accountChanged();
    });
    accountNumber_ = new QLineEdit(body());
    // The account's number is only shown. NoFocus keeps tabbing from stopping on it.
    accountNumber_->setReadOnly(true);
    accountNumber_->setFocusPolicy(Qt::NoFocus);
    form.row(label, {accountBox_, accountNumber_});
}

void EntryWindow::addDateRow(FormBuilder& form) {
    form.row(texts::kDateLabel, addEdit(kind_.document().dateColumn, new DateEdit(body())));
}

void EntryWindow::addNumberRow(FormBuilder& form) {
    prefixBox_ = new PrefixBox(body());
    prefixBox_->bind(document_, kPrefix);
    numberEdit_ = addEdit(kind_.document().numberColumn);
    searchButton_ = new QPushButton(QStringLiteral("..."), body());
    // The button is usable only when a document search is provided; F8 makes the same check.
    searchButton_->setEnabled(bool(app_.searchDocuments));
    connect(searchButton_, &QPushButton::clicked, this,
            [this] { app_.searchDocuments(kind_.tido, this); });
    form.row(texts::kNumberLabel, {prefixBox_, numberEdit_}, searchButton_);
}

void EntryWindow::addDocumentRows(FormBuilder& form) {
    if (!kind_.disbursement.isEmpty())
        form.row(texts::kDisbursementLabel, addEdit(kind_.disbursement));
    form.row(texts::kConceptLabel, addEdit(kind_.document().conceptColumn));
    if (!kind_.nit.isEmpty()) addThirdPartyRow(form, texts::kBeneficiaryLabel);
    DataEdit* amount = addEdit(kind_.amount, new NumberEdit(body()));
    amount->setCheck([](const Value& v) {
        // Only a typed zero is refused here. An empty amount passes this check and is stopped at
        // save by readyToSave.
        return !v.isNull() && v.toDecimal().isZero() ? texts::kAmountNotPositive : QString();
    });
    form.row(texts::kAmountLabel, amount);
    // The kind's own tax; the tax of an accompanying note lives in the note's group. Rates
    // are typed as amounts are.
    if (!kind_.taxRate.isEmpty() && kind_.taxBase == kind_.amount) {
        DataEdit* rate = addEdit(kind_.taxRate, new NumberEdit(body(), NumberFormat::Percent));
        rate->setMoneyRules(true);
        form.row(texts::kTaxLabel, {rate, addEdit(kind_.tax, new NumberEdit(body()))});
    }
    if (!kind_.levy.isEmpty()) {
        // The levy rate is per thousand, not a percent, so it uses the plain format.
        DataEdit* rate = addEdit(kind_.levyRate, new NumberEdit(body(), NumberFormat::Plain));
        rate->setMoneyRules(true);
        form.row(texts::kLevyLabel, {rate, addEdit(kind_.levy, new NumberEdit(body()))});
    }
}

void EntryWindow::addThirdPartyRow(FormBuilder& form, const QString& label) {
    DataEdit* nit = addEdit(kind_.nit);
    DataEdit* name = addEdit(kind_.beneficiary);
    nit->setPlaceholderText(texts::kNitPlaceholder);
    name->setPlaceholderText(texts::kNamePlaceholder);
    // The third-party search opens from its button, a double click on the NIT or a NIT
    // typed as "?" and a text to search.
    auto* buscar = new QPushButton(QStringLiteral("..."), body());
    buscar->setEnabled(bool(app_.buscarTercero));
    connect(buscar, &QPushButton::clicked, this, [this] { searchThirdParty({}); });
    // The filter sends double clicks on the NIT to eventFilter, which opens the search.
    nit->installEventFilter(this);
    form.row(label, {nit, name}, buscar);
    // The width fits a NIT written as 9999999999-9, plus a 12-pixel margin.
    nit->setMaximumWidth(nit->fontMetrics().horizontalAdvance(QStringLiteral("9999999999-9")) + 12);
}

void EntryWindow::addNoteGroup(FormBuilder& form, const QString& checkCaption) {
    // nota_ stays null unless a member calls this; accountChanged and save test it before use.
    nota_ = new NotaDebitoGroup(*this, checkCaption);
    form.wide(nota_);
}

// ------------------------------------------------------------------------ opening

void EntryWindow::openDocument() {
    Tfdm& dm = app_.dm();
    // The whole opening runs under guarded, so an error is reported and the remaining steps are
    // skipped.
    guarded([&] {
        accounts_->open();
        // Filtering by branch replaces the active-accounts filter: the branch's inactive
        // accounts are listed too.
        if (dm.configuracion("BANCOS", "DOCUMENTOS", texts::kFilterByBranch) == "SI")
            accounts_->setFilter("sucu_id = " + QString::number(dm.sucursalActual));
        else
            accounts_->setFilter("CUBA_ESTADO = 'N'");

        document_->open();
        documentOpened();
        // With no unfinished row, a new document starts at once.
        if (document_->isEmpty()) {
            document_->append();
        } else if (app_.messages().ask(kind_.unfinishedQuestion)) {
            // The clerk chose to complete the stored unfinished document, so it is edited as it
            // was left.
            document_->edit();
        } else {
            const DocumentKind& doc = kind_.document();
            fb::Transaction tra(dm.Quorvan());
            if (!kind_.lines.isEmpty())
                tra.execute("delete from " + kind_.lines + " where " + doc.idColumn + " = 0");
            tra.execute("delete from " + doc.table + " where " + doc.idColumn + " = 0");
            tra.commit();
            document_->open();
            documentOpened();
            document_->append();
        }
        // Configuration can make the date read-only.
        edit(kind_.document().dateColumn)
            ->setReadOnly(dm.configuracion("BANCOS", "DOCUMENTOS", texts::kDateDisabled) == "SI");
    });
}

void EntryWindow::newRecord() {
    const DocumentKind& doc = kind_.document();
    DataSet& d = *document_;
    d.setValue(doc.dateColumn, QDate::currentDate());
    d.setValue(doc.annulledColumn, "N");
    d.setValue(doc.transmitColumn, "N");
    // Identifier 0 marks the document as unfinished until save obtains a real one; openDocument's
    // query looks for this value.
    d.setValue(doc.idColumn, 0);
    if (!kind_.disbursementId.isEmpty()) d.setValue(kind_.disbursementId, 0);
    d.setValue(doc.userColumn, app_.dm().usuarioActual);
    // The accompanying note starts as to be created, so its amount counts in the levy from the
    // start.
    if (!kind_.noteFlag.isEmpty()) d.setValue(kind_.noteFlag, "S");
    // A new document has no held computations and no account shown, so choosing the same account
    // again still reads its prefixes.
    notComputed_.clear();
    accountShown_ = Value();
    accountNumber_->clear();
    // The member's hook runs last, after every default has been written.
    recordStarted();
}

// ------------------------------------------------------------------------ changes

QString EntryWindow::accountNumberOf(const Value& cuenta) const {
    // locate also moves accounts_ onto the account. The answer is empty for a null account, a
    // closed list, or an account the filter leaves out.
    if (cuenta.isNull() || !accounts_->isActive() || !accounts_->locate(kAccount, {cuenta}))
        return {};
    return accounts_->value("CUBA_NUMERO").toString();
}

void EntryWindow::accountChanged() {
    const Value cuenta = document_->value(kAccount);
    // accountShown_ is recorded first so that the account box's activated handler does not read
    // the account again.
    accountShown_ = cuenta;
    accountNumber_->setText(accountNumberOf(cuenta));
    // A cleared account only empties the number box.
    if (cuenta.isNull()) return;
    // The levy rate follows the account. Writing it recomputes the levy through the rate's change
    // handler.
    if (!kind_.levyRate.isEmpty() && accounts_->locate(kAccount, {cuenta}))
        document_->setValue(kind_.levyRate, accounts_->value("CUBA_GMFPOR"));
    numbering_.accountChanged(static_cast<int>(cuenta.toInt()));
    // A failure in the note group is reported but does not undo the account's own steps.
    if (nota_) guarded([&] { nota_->accountChanged(static_cast<int>(cuenta.toInt())); });
}

void EntryWindow::offerPrefixes() {
    QStringList offered;
    for (const EntryNumbering::Prefix& p : numbering_.prefixes())
        offered << p.prefijo;
    prefixBox_->setPrefixes(offered);
}

void EntryWindow::refreshPrefixes() {
    numbering_.refreshPrefixes();
    offerPrefixes();
}

void EntryWindow::setPrefix(const QString& prefix) {
    offerPrefixes();
    // Choosing a prefix always loads its counter, even when the field already held it.
    if (document_->value(kPrefix).toString() == prefix)
        prefixChanged();
    else
        document_->setValue(kPrefix, prefix);
}

void EntryWindow::prefixChanged() {
    const QString prefijo = document_->value(kPrefix).toString();
    // The numbering answers false when the prefix needs nothing further. Otherwise the interface
    // is checked with false as the third argument, where save passes true.
    if (!numbering_.prefixChanged(prefijo)) return;
    // A missing interface is reported as soon as the prefix is chosen.
    guarded([&] { app_.dmbnc().abre_interfaz(kind_.tido, numbering_.account(), false, prefijo); });
}

void EntryWindow::setNumber(const QString& number) {
    const QString& column = kind_.document().numberColumn;
    // As in setPrefix, a number equal to the stored one is passed to numberChanged directly, so
    // the numbering always sees it.
    if (document_->value(column).toString() == number)
        numberChanged();
    else
        document_->setValue(column, number);
}

void EntryWindow::numberChanged() {
    numbering_.numberChanged(document_->value(kind_.document().numberColumn).toString());
}

void EntryWindow::setNumberReadOnly(bool readOnly) {
    numberEdit_->setReadOnly(readOnly);
}

void EntryWindow::openConsultation() {
    if (app_.consultDocument) app_.consultDocument(kind_.tido, this);
}

void EntryWindow::dateChanged() {
    const QString& column = kind_.document().dateColumn;
    const QDate fecha = document_->value(column).toDate();
    guarded([&] {
        // valide_fecha may hand back another date, which is written into the same column through
        // the callback.
        app_.dmcnt().valide_fecha(
            fecha, [this, &column](const QDate& d) { document_->setValue(column, d); });
    });
}

void EntryWindow::computeTax() {
    const DataSet& d = *document_;
    // For example, base 1,234,567 at rate 19 gives 23,456,773. Rounded to a multiple of 100, that
    // is 23,456,800, so the tax is 234,568.
    setComputed(kind_.tax, texts::kTaxName,
                [&] { return wholeShare(d.value(kind_.taxBase), d.value(kind_.taxRate), 2); });
}

void EntryWindow::computeLevy() {
    const DataSet& d = *document_;
    // For example, amount 1,000,000, addend 50,000 with the flag "S" and rate 4 give 4,200,000 ÷
    // 1,000, a levy of 4,200. With the flag "N", the levy is 4,000.
    setComputed(kind_.levy, texts::kLevyName, [&] {
        Decimal base = d.value(kind_.amount).toDecimal();
        // An accompanying debit note that is not to be created adds nothing.
        const bool addend = !kind_.levyAddend.isEmpty() &&
                            (kind_.noteFlag.isEmpty() || d.value(kind_.noteFlag).toString() == "S");
        if (addend) base += d.value(kind_.levyAddend).toDecimal();
        return wholeShare(base, d.value(kind_.levyRate), 3);
    });
}

void EntryWindow::setComputed(const QString& column, const QString& name,
                              const std::function<Decimal()>& compute) {
    // The limit is 10^13, so any amount of fourteen or more whole digits is refused.
    static const Decimal kLimit = Decimal::fromInt(10000000000000);
    std::optional<Decimal> amount;
    try {
        // An exception from the computation, such as a decimal outside its range, leaves amount
        // empty.
        amount = compute();
    } catch (const std::exception&) {
        // Out of the range of amounts: the same as too large.
    }
    if (amount && *amount >= kLimit) amount.reset();
    // On failure the field is emptied, so no stale amount stays in it.
    document_->setValue(column, amount ? Value(*amount) : Value());
    if (amount) return;
    const QString message = texts::kNotComputed + name + texts::kNotComputedEnd;
    // The message is stored after the write because the write itself runs the column's handler,
    // which erases the column's entry.
    notComputed_[column] = message;
    inform(message);
}

void EntryWindow::searchThirdParty(const QString& text) {
    if (!app_.buscarTercero) return;
    // solicite records this window as the requester; activated() later takes only a selection made
    // for it.
    app_.dmter().solicite(this);
    app_.buscarTercero(this, text);
}

bool EntryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && !kind_.nit.isEmpty() &&
        watched == edit(kind_.nit)) {
        // The double click is consumed, so the edit does not also handle it.
        searchThirdParty({});
        return true;
    }
    return ChildWindow::eventFilter(watched, event);
}

void EntryWindow::nitChanged() {
    const QString nit = document_->value(kind_.nit).toString();
    if (nit.startsWith('?')) {
        // A search, not a NIT: the field waits for the third party chosen.
        document_->setValue(kind_.nit, Value());
        return searchThirdParty(nit.mid(1));
    }
    QString nombre;
    // A failed name lookup is reported and leaves the name and the hook untouched.
    if (!nit.isEmpty() && !guarded([&] { nombre = app_.dmter().nom_tercero(nit); })) return;
    // An empty name is stored as null, never as an empty text.
    document_->setValue(kind_.beneficiary, nombre.isEmpty() ? Value() : Value(nombre));
    thirdPartyNamed(nit, nombre);
}

void EntryWindow::thirdPartyNamed(const QString& nit, const QString& nombre) {
    if (nombre.isEmpty() && !nit.isEmpty()) inform(texts::kNitMissing);
}

void EntryWindow::activated() {
    // A third party chosen in the third-party search arrives through its selection.
    // Only this window's request is answered here.
    if (kind_.nit.isEmpty() || !document_->isActive()) return;
    const QString nit = app_.dmter().tome_seleccion(this);
    // Writing the NIT runs nitChanged, which fills in the third party's name.
    if (!nit.isEmpty()) document_->setValue(kind_.nit, nit);
}

// ------------------------------------------------------------------------ saving

bool EntryWindow::readyToSave() {
    if (!notComputed_.empty()) {
        // The map orders entries by column name, so the message shown belongs to the first held
        // column in that order.
        inform(notComputed_.begin()->second);
        return false;
    }
    // Only emptiness is tested here; a typed zero is already refused by the amount field's check.
    if (!document_->fieldIsEmpty(document_->fieldIndex(kind_.amount))) return true;
    inform(texts::kZeroDocument);
    return false;
}

void EntryWindow::save() {
    DataSet& d = *document_;
    // The save needs an open dataset with a current row and every pending edit accepted into the
    // dataset.
    if (!d.isActive() || d.recNo() < 0 || !commitEdits(body())) return;
    const DocumentKind& doc = kind_.document();
    // The account, prefix, number and date must all be filled before anything touches the server.
    for (const QString& column :
         {QString(kAccount), QString(kPrefix), doc.numberColumn, doc.dateColumn})
        if (d.fieldIsEmpty(d.fieldIndex(column))) {
            inform(texts::kHeaderRequired);
            return;
        }
    if (!readyToSave()) return;

    const Value cuenta = d.value(kAccount);
    const QString prefijo = d.value(kPrefix).toString();
    Tfdmbnc& bnc = app_.dmbnc();
    int interfaz = 0;
    // A failed check or an interface of 0 ends the save before any transaction begins.
    if (!guarded([&] {
            interfaz =
                bnc.abre_interfaz(kind_.tido, static_cast<int>(cuenta.toInt()), true, prefijo);
        }) ||
        interfaz == 0)
        return;

    // Identifier, document, posting record and voucher, and those of the debit note the
    // document takes along, go in one transaction, committed before anything reaches the
    // clerk. A posting the server refuses is undone alone: the document is stored all the
    // same and waits for its posting from its consultation.
    Tfdmbnc::Contabilizacion posting;
    Tfdmbnc::NotaAcompanante note;
    bool sent = false;
    bool stored = false;
    guarded([&] {
        fb::Transaction tra(app_.dm().Quorvan());
        // An identifier obtained once stays with the document (its generator never goes
        // back), so that saving again after a refusal does not take another.
        if (d.value(doc.idColumn).toInt() == 0) {
            fb::Statement proc(tra, "execute procedure " + doc.idProcedure);
            const Value id = proc.execute().at(0);
            d.edit();
            d.setValue(doc.idColumn, id);
        }
        // sent marks that obtaining the identifier succeeded. A failure before that point needs no
        // recovery, because the document is unchanged.
        sent = true;
        // If sendUpdates answers false, the step ends without commit, which counts below as a
        // refusal.
        if (!d.sendUpdates(tra)) return;
        const int id = static_cast<int>(d.value(doc.idColumn).toInt());
        posting = bnc.contabilice_en(tra, kind_.tido, id, interfaz);
        // Only transfers and withdrawals have a note number column in the table.
        if (!kind_.noteNumber.isEmpty()) note = bnc.contabilice_nota_en(tra, kind_.tido, id);
        tra.commit();
        stored = true;
    });
    if (!stored) {
        if (!sent) return;
        // Saving again takes the next free number when another clerk stored this one.
        d.edit();
        numbering_.saveRefused(d.value(doc.numberColumn).toString());
        if (nota_) guarded([&] { nota_->saveRefused(); });
        return;
    }
    // Cached changes are marked as applied only after the commit succeeds.
    d.updatesCommitted();

    const int iddoc = static_cast<int>(d.value(doc.idColumn).toInt());
    const auto review = [this] {
        if (app_.reviewPosting) app_.reviewPosting(this);
    };
    // Each finishing step is guarded on its own, so a failure in one still lets the note, the
    // printing and the next document go ahead.
    guarded([&] { bnc.termine_contabilizacion(posting, kind_.tido, iddoc, review); });
    guarded([&] { bnc.termine_nota(note, review); });
    bnc.setSlot(kind_.tido, QString::number(iddoc));
    if (app_.printDocument) guarded([&] { app_.printDocument(kind_.tido, this); });
    // Of the kinds in the table, only transfers start the next document without the account.
    nextDocument(kind_.keepsAccount ? cuenta : Value(), prefijo);
}

void EntryWindow::nextDocument(const Value& cuenta, const QString& prefijo) {
    guarded([&] {
        // Reading again with ID 0 finds no row, because the saved document now has its real
        // identifier; the append then runs newRecord.
        document_->open();
        documentOpened();
        document_->append();
        if (cuenta.isNull()) return;
        // Writing the account runs accountChanged, which reads its prefixes. The prefix is written
        // only when the new list offers it and the field does not already hold it.
        document_->setValue(kAccount, cuenta);
        if (numbering_.hasPrefix(prefijo) && document_->value(kPrefix).toString() != prefijo)
            document_->setValue(kPrefix, prefijo);
    });
}

// The document's dataset goes with the window, and every change cached in it: nothing
// that was not saved reaches the server.
void EntryWindow::cancelDocument() {
    close();
}

bool EntryWindow::windowKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F2:
        save();
        return true;
    case Qt::Key_Escape:
        cancelDocument();
        return true;
    case Qt::Key_F8:
        // F8 is consumed even when no document search is provided.
        if (app_.searchDocuments) app_.searchDocuments(kind_.tido, this);
        return true;
    default:
        return false;
    }
}

// ------------------------------------------------------------------------ helpers

bool EntryWindow::guarded(const std::function<void()>& step) {
    try {
        // Only std::exception is caught; anything else passes on to the caller.
        step();
        return true;
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
        return false;
    }
}

void EntryWindow::inform(const QString& text) const {
    app_.messages().inform(text);
}

} // namespace qv
