/*
 * Lists the bank documents of one kind for one bank account, filtered by a chosen column and typed
 * text, and lets the clerk consult, annul or delete the current one. buscaKind holds, per document
 * kind, the query, search choices, grid columns, keys and annul statements that the window reads.
 * compose builds the query that list opens and that sumFooters wraps to total the money columns.
 * Annulling may first require a reason typed in a hidden panel; continueWithReason hands it to
 * annulCurrent, which writes it into the audit row in the same transaction. After each annul or
 * delete the list reopens with its last query.
 */
#include "documents/BuscaWindow.h"

#include "data/DocumentKinds.h"
#include "data/Tfdmbnc.h"
#include "documents/Texts.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/FormBuilder.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <stdexcept>
#include <string>

namespace qv {

namespace {

using Type = BuscaKind::Type;
// The audit's reason column holds this many characters.
constexpr int kReasonLength = 250;

// Columns of the four kinds listed from their own table: account code, prefix, number, date
// and what follows.
std::vector<BuscaKind::Column>
documentColumns(const QString& p, std::vector<BuscaKind::Column> middle,
                const QString& accountTitle = QStringLiteral("Cta.")) {
    // Every list built here starts with account, prefix, number and date, puts the kind's own
    // columns in between, and ends with the annulled flag shown as a check box.
    std::vector<BuscaKind::Column> columns{{"CUBA_CODCTA", accountTitle, 40},
                                           {"PRBA_PREF", QStringLiteral("Prefijo"), 50},
                                           {p + "_NUMERO", QStringLiteral("Número"), 70},
                                           {p + "_FECHA", QStringLiteral("Fecha"), 75}};
    columns.insert(columns.end(), middle.begin(), middle.end());
    columns.push_back({p + "_ANULADO", QStringLiteral("Anul."), 40, false, true});
    return columns;
}

} // namespace

// The static table is built on the first call only; the local captions and helpers feed that
// single initialisation. The entry for a tido is read at tido − tido::kFirst, so entry order must
// follow the kinds' codes.
const BuscaKind& buscaKind(int tido) {
    const QString fecha = QStringLiteral("&Fecha");
    const QString numero = QStringLiteral("Nú&mero");
    const QString concepto = QStringLiteral("Conce&pto");
    const QString beneficiario = QStringLiteral("Bene&ficiario");
    const QString monto = QStringLiteral("Mon&to");
    const BuscaKind::Column conceptColumn = {"", QStringLiteral("Concepto"), 200};
    const auto conceptOf = [&](const QString& p) {
        BuscaKind::Column c = conceptColumn;
        c.field = p + "_CONCEPTO";
        return c;
    };
    const auto money = [](const QString& field, const QString& title) {
        return BuscaKind::Column{field, title, 100, true};
    };
    static const std::array<BuscaKind, 7> kinds{{
        {tido::kConsignacion,
         "Tfbuscaconsignaciones",
         "Busca Consignaciones",
         {720, 357},
         "select * from consigna_total where CUENTAID = ",
         "",
         {{fecha, "fecha", Type::Date},
          {numero, "numero", Type::Text},
          {concepto, "concepto", Type::Text},
          {monto, "total", Type::Number}},
         " order by fecha,id desc",
         12,
         Qt::Key_F2,
         "BuscConsig",
         "Busca Consignaciones",
         {{"CUENTA", "Cuenta", 40},
          {"PREFIJO", "Prefijo", 50},
          {"NUMERO", "Número", 80},
          {"FECHA", "Fecha", 75},
          {"CONCEPTO", "Concepto", 200},
          money("TOTAL", "Monto"),
          {"ANULADO", "Anul.", 40, false, true}},
         "ID",
         "PREFIJO",
         "NUMERO",
         "ANULADO",
         "Esta seguro de anular la consignaciòn No",
         true,
         "update consigna set cons_anulado = 'S' where consigna.cons_id = ",
         "Esta seguro de eliminar completamente la consignación No",
         "delete from consigna where consigna.cons_id = "},
        {tido::kCheque,
         "Tfbuscacheques",
         "Busca cheques",
         {663, 357},
         "select cheq_id, prba_pref, cheq_numero, cheq_fecha, cheq_benef, cheq_concepto, "
         "cheq_monto, cuba_codcta, cheq_anulado from cheques ch, cuentas_banco c where "
         "ch.cuba_cod = c.cuba_cod and ch.cuba_cod = ",
         "",
         {{fecha, "cheq_fecha", Type::Date},
          {numero, "cheq_numero", Type::Text},
          {concepto, "cheq_concepto", Type::Text},
          {beneficiario, "cheq_benef", Type::Text}},
         " order by cheq_fecha,cheq_id desc",
         22,
         Qt::Key_F4,
         "BuscaCheque",
         "Busca Cheques",
         documentColumns(
             "CHEQ",
             {conceptOf("CHEQ"), {"CHEQ_BENEF", "Beneficiario", 160}, money("CHEQ_MONTO", "Monto")},
             "Cta"),
         "CHEQ_ID",
         "PRBA_PREF",
         "CHEQ_NUMERO",
         "CHEQ_ANULADO",
         "Esta seguro de anular el cheque No",
         false,
         "update cheques set cheq_anulado = 'S' where cheq_id = ",
         "Esta seguro de eliminar completamente el cheque No",
         "delete from cheques where cheq_id = "},
        {tido::kRetiro,
         "Tfbuscaretiros",
         "Busca retiros",
         {710, 350},
         "select reti_id, prba_pref, reti_numero, reti_fecha, reti_benef, reti_concepto, "
         "reti_monto, cuba_codcta, reti_anulado from retiros r, cuentas_banco c where "
         "r.cuba_cod = c.cuba_cod and r.cuba_cod = ",
         "",
         {{fecha, "reti_fecha", Type::Date},
          {numero, "reti_numero", Type::Text},
          {concepto, "reti_concepto", Type::Text},
          {beneficiario, "reti_benef", Type::Text}},
         " order by reti_fecha,reti_id desc",
         32,
         Qt::Key_F2,
         "BuscRetiros",
         "Busca Retiro",
         documentColumns("RETI", {conceptOf("RETI"),
                                  {"RETI_BENEF", "Beneficiario", 160},
                                  money("RETI_MONTO", "Monto")}),
         "RETI_ID",
         "PRBA_PREF",
         "RETI_NUMERO",
         "RETI_ANULADO",
         "Esta seguro de anular el retiro No",
         false,
         "update retiros set reti_anulado = 'S' where reti_id = ",
         "Esta seguro de eliminar completamente el retiro No",
         "delete from retiros where reti_id = "},
        {tido::kNotaDebito,
         "Tfbuscanotasdb",
         "Busca notas débito",
         {710, 350},
         "select ndbc_id, prba_pref, ndbc_numero, ndbc_fecha, ndbc_ivamonto, ndbc_concepto, "
         "ndbc_monto, cuba_codcta, ndbc_anulado from notas_debito n, cuentas_banco c where "
         "n.cuba_cod = c.cuba_cod and n.cuba_cod = ",
         "",
         {{fecha, "ndbc_fecha", Type::Date},
          {numero, "ndbc_numero", Type::Text},
          {concepto, "ndbc_concepto", Type::Text},
          {monto, "ndbc_monto", Type::Number}},
         " order by ndbc_fecha,ndbc_id desc",
         52,
         Qt::Key_F4,
         "BuscNotDebito",
         "Busca Cargos en Cuenta",
         documentColumns("NDBC", {conceptOf("NDBC"), money("NDBC_MONTO", "Monto"),
                                  money("NDBC_IVAMONTO", "IVA")}),
         "NDBC_ID",
         "PRBA_PREF",
         "NDBC_NUMERO",
         "NDBC_ANULADO",
         "Esta seguro de anular la nota débito No",
         false,
         "update notas_debito set ndbc_anulado = 'S' where ndbc_id = ",
         "Esta seguro de eliminar completamente la nota débito No",
         "delete from notas_debito where ndbc_id = "},
        {tido::kNotaCredito,
         "Tfbuscanotascr",
         "Busca notas crédito",
         {710, 350},
         "select ncbc_id, prba_pref, ncbc_numero, ncbc_fecha, ncbc_concepto, ncbc_monto, "
         "cuba_codcta, ncbc_anulado from notas_credito n, cuentas_banco c where n.cuba_cod = "
         "c.cuba_cod and n.cuba_cod = ",
         "",
         {{fecha, "ncbc_fecha", Type::Date},
          {numero, "ncbc_numero", Type::Text},
          {concepto, "ncbc_concepto", Type::Text},
          {monto, "ncbc_monto", Type::Number}},
         " order by ncbc_fecha,ncbc_id desc",
         62,
         Qt::Key_F2,
         "BuscNotcredi",
         "Busca Abono en Cuenta",
         documentColumns("NCBC", {conceptOf("NCBC"), money("NCBC_MONTO", "Monto")}),
         "NCBC_ID",
         "PRBA_PREF",
         "NCBC_NUMERO",
         "NCBC_ANULADO",
         "Esta seguro de anular la nota crédito No",
         false,
         "update notas_credito set ncbc_anulado = 'S' where ncbc_id = ",
         "Esta seguro de eliminar completamente la nota crédito No",
         "delete from notas_credito where ncbc_id = "},
        {tido::kTraslado,
         "Tfbuscatraslados",
         "Busca traslados",
         {710, 350},
         "select tras_id, prba_pref, tras_numero, tras_fecha, tras_ctadest, tras_concepto, "
         "tras_monto, cuba_codcta, tras_anulado from traslados t, cuentas_banco c where "
         "t.cuba_cod = c.cuba_cod and t.cuba_cod = ",
         "",
         {{fecha, "tras_fecha", Type::Date},
          {numero, "tras_numero", Type::Text},
          {concepto, "tras_concepto", Type::Text},
          {monto, "tras_monto", Type::Number}},
         " order by tras_fecha,tras_id desc",
         72,
         Qt::Key_F2,
         "BuscTraslados",
         "Busca Traslados",
         documentColumns(
             "TRAS",
             {{"TRAS_CTADEST", "Destino", 60}, conceptOf("TRAS"), money("TRAS_MONTO", "Monto")},
             "Origen"),
         "TRAS_ID",
         "PRBA_PREF",
         "TRAS_NUMERO",
         "TRAS_ANULADO",
         "Esta seguro de anular el traslado No",
         false,
         "update traslados set tras_anulado = 'S' where tras_id = ",
         "Esta seguro de eliminar completamente el traslado No",
         "delete from traslados where tras_id = "},
        {tido::kDevolucionCheque,
         "Tfbuscadevolcheq",
         "Busca devoluciones",
         {681, 357},
         "select * from buscar_devolcheq(",
         ")",
         {{fecha, "fecha", Type::Date},
          {numero, "numero", Type::Text},
          {QStringLiteral("&Recibido de"), "nomterc", Type::Text},
          {QStringLiteral("C&heque"), "chnumero", Type::Text}},
         " order by fecha,id desc",
         42,
         Qt::Key_F2,
         "BuscDevolu",
         "Busca Devoluciones",
         {{"PREFIJO", "Pref.", 45},
          {"NUMERO", "Número", 60},
          {"FECHA", "Fecha", 75},
          {"NOMTERC", "Tercero", 160},
          {"CODCTA", "Cuenta", 120},
          {"CHNUMERO", "Cheque", 70},
          {"CHCUENTA", "Cta cheque", 80},
          {"CHBANCO", "Bco", 30},
          money("MONTO", "Monto"),
          money("SALDO", "Saldo"),
          {"ANULAR", "Anul", 35, false, true}},
         "ID",
         "PREFIJO",
         "NUMERO",
         "ANULAR",
         "Esta seguro de anular la devolución de cheque No",
         false,
         "update devolucion_cheques set dvch_anulado = 'S' where dvch_id = ",
         "Esta seguro de eliminar completamente la devolución de cheque No",
         "delete from devolucion_cheques where dvch_id = ",
         true},
    }};
    // A code that the check refuses throws std::out_of_range and is never used as an index.
    if (!isDocumentKind(tido))
        throw std::out_of_range("Sin búsqueda para el tipo de documento " + std::to_string(tido));
    return kinds[tido - tido::kFirst];
}

// Opens and fully fetches the accounts so that recordCount counts every row. Each item shows the
// account code and number and carries CUBA_COD as its data, which currentAccount reads back as an
// integer. Signals stay blocked so that filling the box starts no search.
void offerAccounts(QComboBox* box, DataSet& accounts) {
    accounts.open();
    accounts.fetchAll();
    QSignalBlocker quiet(box);
    for (int row = 0; row < accounts.recordCount(); ++row) {
        accounts.setRecNo(row);
        box->addItem(accounts.value("CUBA_CODCTA").toString() + "  " +
                         accounts.value("CUBA_NUMERO").toString(),
                     accounts.value("CUBA_COD").toString());
    }
}

// ------------------------------------------------------------------------ composing

// The column as the clerk reads it: a date as "yyyy/mm/dd", a number as its plain digits.
// The typed text is bound, never written into the text.
QString BuscaWindow::compose(const BuscaKind& kind, int account, int choice, bool filtered,
                             bool anywhere) {
    // The account goes straight after the base text. For cheques it completes the condition
    // ch.cuba_cod = <account>; for returned cheques baseEnd closes the procedure's argument list,
    // as in buscar_devolcheq(5).
    QString sql = kind.baseQuery + QString::number(account) + kind.baseEnd;
    if (!filtered) return sql;
    // choice indexes kind.choices and must lie within it, since at() throws otherwise.
    const BuscaKind::Choice& c = kind.choices.at(choice);
    QString shown = c.column;
    // Dates and numbers are cast to text so the typed text is compared with the value as text,
    // with the date's dashes turned into slashes.
    if (c.type == Type::Date)
        shown = "replace(cast(" + c.column + " as varchar(10)), '-', '/')";
    else if (c.type == Type::Number)
        shown = "cast(" + c.column + " as varchar(20))";
    // A query of the server's own procedure has no condition of its own yet.
    sql += kind.baseEnd.isEmpty() ? " and upper(" : " where upper(";
    // Case and accents do not count: "lopez" finds "LÓPEZ".
    sql += shown + ") collate unicode_ci_ai" + (anywhere ? " like " : " >= ") +
           "cast(:TEXTO as varchar(260))";
    // With Número chosen on cheques and any position on, the tail reads "and upper(cheq_numero)
    // collate unicode_ci_ai like cast(:TEXTO as varchar(260))". With any position off, >= lists
    // every row whose value sorts at or after the text, and search's order by puts the closest one
    // first.
    return sql;
}

QString BuscaWindow::parameter(const QString& text, bool anywhere) {
    // For like, the text is wrapped in %, so "12" finds any value containing 12; for >= it goes as
    // typed.
    return anywhere ? "%" + text + "%" : text;
}

// ------------------------------------------------------------------------ window

BuscaWindow::BuscaWindow(AppContext& app, const ChildContext& context, int tido)
    : ChildWindow(context, Placement::centred(buscaKind(tido).size, Placement::kBankMargin),
                  KeyPolicy::Bank),
      app_(app), kind_(buscaKind(tido)), accounts_(new DataSet(this, "CCuentas_banco")),
      list_(new DataSet(this, "C" + kind_.className.mid(2))), account_(new QComboBox(body())),
      text_(new QLineEdit(body())), anyPosition_(new QCheckBox(texts::kAnyPosition, body())),
      searchButton_(new QPushButton(texts::kSearchButton, body())), grid_(new DataGrid(body())),
      navigator_(new DataNavigator(body(), DataNavigator::Moves | DataNavigator::Refresh)),
      consultButton_(new QPushButton(texts::kConsultButton, body())),
      annulButton_(new QPushButton(texts::kAnnulButton, body())),
      leaveButton_(new QPushButton(texts::kSearchLeave, body())), reasonPanel_(new QWidget(body())),
      reason_(new QPlainTextEdit(reasonPanel_)),
      continue_(new QPushButton(texts::kContinueButton, reasonPanel_)) {
    // The list data set's name is derived from the class name: "Tfbuscacheques" gives
    // "Cbuscacheques".
    setObjectName(kind_.className);
    setWindowTitle(kind_.caption);
    Tfdm& dm = app.dm();
    accounts_->setDatabase(dm.Quorvan());
    accounts_->setCommandText(kAccountsList);
    list_->setDatabase(dm.Quorvan());

    auto* choices = new QGroupBox(texts::kSearchByGroup, body());
    auto* choiceRow = new QHBoxLayout(choices);
    for (const BuscaKind::Choice& c : kind_.choices) {
        choices_.push_back(new QRadioButton(c.caption, choices));
        choiceRow->addWidget(choices_.back());
    }
    // In every kind the second choice is the number, so the window starts by searching on it;
    // chosen() falls back to the same index.
    choices_.at(1)->setChecked(true);

    for (const BuscaKind::Column& c : kind_.columns) {
        GridColumn& column = grid_->addColumn(c.field, c.title, c.width);
        // Money columns are the ones that sumFooters totals.
        if (c.money) column.money().total();
        if (c.check) column.checkBox();
    }
    grid_->setDataSet(list_);
    grid_->setReadOnly(true);
    grid_->setTabKeyNavigation(false);
    grid_->setSearchTimeout(context.searchDuration);
    grid_->setOutput(kind_.printTitle, kind_.exportName);
    // Only a kind with paintsOwed gets this painter, which shows a row in red when its SALDO text
    // equals its MONTO text.
    if (kind_.paintsOwed)
        grid_->setRowPainter([](const GridRow& row) {
            RowColors colors;
            if (row.value("SALDO").toString() == row.value("MONTO").toString())
                colors.foreground = Qt::red;
            return colors;
        });
    connect(grid_, &QAbstractItemView::doubleClicked, this, &BuscaWindow::consult);
    navigator_->setDataSet(list_);
    // Refresh reopens the last query instead of rebuilding it from the current controls.
    navigator_->onRefresh = [this] { reload(); };

    // The reason panel, hidden until a reason is asked for.
    auto* panelLayout = new QVBoxLayout(reasonPanel_);
    panelLayout->addWidget(new QLabel(texts::kReasonCaption, reasonPanel_));
    // Three lines tall, plus a margin.
    reason_->setFixedHeight(reason_->fontMetrics().lineSpacing() * 3 + 12);
    panelLayout->addWidget(reason_);
    panelLayout->addWidget(continue_, 0, Qt::AlignRight);
    reasonPanel_->hide();
    // Cuts the reason to the audit column's 250 characters. Setting the shorter text fires this
    // slot again, and the second time the text is left alone.
    connect(reason_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = reason_->toPlainText();
        if (text.size() > kReasonLength) reason_->setPlainText(text.left(kReasonLength));
    });
    connect(continue_, &QPushButton::clicked, this, &BuscaWindow::continueWithReason);

    FormBuilder form(body());
    form.row(texts::kAccountLabel, account_)
        .wide(choices)
        .row(texts::kSearchTextLabel, {text_, anyPosition_}, searchButton_)
        .wide(grid_)
        .wide(reasonPanel_)
        .wide(navigator_)
        .buttons({consultButton_, annulButton_, leaveButton_});
    connect(searchButton_, &QPushButton::clicked, this, &BuscaWindow::search);
    connect(consultButton_, &QPushButton::clicked, this, &BuscaWindow::consult);
    connect(annulButton_, &QPushButton::clicked, this, &BuscaWindow::annul);
    connect(leaveButton_, &QPushButton::clicked, this, &QWidget::close);

    configurarProviders();
    // The box is filled and its first account chosen before the index signal is connected, so only
    // the explicit search() below runs the first query. With no accounts the index is -1, and list
    // just closes the list.
    dm.errors().guarded([&] {
        offerAccounts(account_, *accounts_);
        account_->setCurrentIndex(account_->count() > 0 ? 0 : -1);
    });
    connect(account_, &QComboBox::currentIndexChanged, this, &BuscaWindow::search);
    search();
}

void BuscaWindow::configurarProviders() {
    app_.dm().errors().ConfigurarProviders(this);
}

// The index of the checked radio button, or 1 when none is checked.
int BuscaWindow::chosen() const {
    for (int c = 0; c < static_cast<int>(choices_.size()); ++c)
        if (choices_[c]->isChecked()) return c;
    return 1;
}

int BuscaWindow::currentAccount() const {
    bool known = false;
    // Returns -1 when the box is empty or its data is not an integer; list treats that as no
    // account.
    const int cuenta = account_->currentData().toString().toInt(&known);
    return known ? cuenta : -1;
}

void BuscaWindow::search() {
    // Orders by the searched column, so with >= the first row is the closest match.
    list(" order by " + kind_.choices.at(chosen()).column);
}

void BuscaWindow::listByDate() {
    // On activation the kind's own order applies: date ascending, then id descending.
    list(kind_.activationOrder);
}

void BuscaWindow::list(const QString& order) {
    const int cuenta = currentAccount();
    if (cuenta < 0) {
        list_->close();
        return;
    }
    // query_ and queryText_ are kept for reload and the footers. queryText_ is null when nothing
    // is typed, which tells both of them that the query has no :TEXTO parameter.
    const QString typed = text_->text();
    const bool anywhere = anyPosition_->isChecked();
    query_ = compose(kind_, cuenta, chosen(), !typed.isEmpty(), anywhere);
    queryText_ = typed.isEmpty() ? QString() : parameter(typed, anywhere);
    app_.dm().errors().guarded([&] {
        list_->setCommandText(query_ + order);
        if (!queryText_.isNull()) list_->setParam("TEXTO", queryText_);
        list_->open();
    });
    // The footers are recomputed even when opening failed; sumFooters then skips its query while
    // the list is inactive.
    sumFooters(query_, queryText_);
}

void BuscaWindow::reload() {
    app_.dm().errors().guarded([&] {
        // Before any query has been set there is nothing to reopen.
        if (list_->commandText().isEmpty()) return;
        list_->open();
    });
    sumFooters(query_, queryText_);
}

// One aggregate query over the list's own filter: the totals of the whole list, not of the
// rows fetched so far.
void BuscaWindow::sumFooters(const QString& sql, const QString& text) {
    // summed holds the grid column indexes of the money columns in the same order as sums, so
    // totals[k] belongs to column summed[k].
    std::vector<int> summed;
    QStringList sums;
    for (int c = 0; c < static_cast<int>(kind_.columns.size()); ++c)
        if (kind_.columns[c].money) {
            summed.push_back(c);
            sums << "sum(" + kind_.columns[c].field + ")";
        }
    if (summed.empty()) return;
    std::vector<Value> totals(summed.size());
    // When the list is not open, or the query fails, the footers are written from
    // default-constructed values.
    if (list_->isActive())
        app_.dm().errors().guarded([&] {
            fb::Transaction tra(app_.dm().Quorvan(), fb::TransactionOptions::lookup());
            // The wrapped query carries no order by; its named :TEXTO becomes a positional ? that
            // is bound from text.
            fb::Statement st(tra, "select " + sums.join(", ") + " from (" +
                                      QString(sql).replace(":TEXTO", "?") + ")");
            st.open(text.isNull() ? std::vector<Value>{} : std::vector<Value>{Value(text)});
            if (st.fetch()) totals = st.row();
            st.close();
            tra.commit();
        });
    for (std::size_t k = 0; k < summed.size(); ++k)
        grid_->setFooterText(summed[k], totals[k].toDecimal().formatted());
}

QString BuscaWindow::footer(const QString& field) const {
    // The footer of the first column with this field; empty when the kind has no such column.
    for (int c = 0; c < static_cast<int>(kind_.columns.size()); ++c)
        if (kind_.columns[c].field == field) return grid_->dataModel()->footerText(c);
    return {};
}

// Each activation relists by date and drops the order of the last search.
void BuscaWindow::activated() {
    listByDate();
}

// ------------------------------------------------------------------------ consulting

void BuscaWindow::consult() {
    if (!list_->isActive() || list_->isEmpty()) return;
    // The document's id is stored in the bank module's slot for this kind before consultDocument
    // is called.
    app_.dmbnc().setSlot(kind_.tido, list_->value(kind_.idField).toString());
    if (app_.consultDocument)
        app_.dm().errors().guarded([&] { app_.consultDocument(kind_.tido, this); });
}

// ------------------------------------------------------------------------ annulling

void BuscaWindow::annul() {
    Tfdm& dm = app_.dm();
    // The kind's option in the BANCOS module must be granted before anything is annulled or
    // deleted.
    if (!dm.valide_acceso("BANCOS", kind_.annulOption)) {
        app_.messages().inform(texts::kAccessRefused);
        return;
    }
    QString control;
    // When reading the setting fails, guarded has handled the error and nothing is annulled.
    if (!dm.errors().guarded(
            [&] { control = dm.configuracion("GENERAL", "GENERAL", texts::kReasonSetting); }))
        return;
    // Only the setting "SI" demands a reason; any other value annuls at once, without one.
    if (control != "SI") {
        annulCurrent({});
        reload();
        return;
    }
    // The panel waits for Continue, which runs continueWithReason, or for Esc, which only hides
    // it.
    reason_->clear();
    reasonPanel_->show();
    reason_->setFocus();
}

void BuscaWindow::continueWithReason() {
    const QString reason = reason_->toPlainText();
    // The panel hides before the check, so an empty reason ends the attempt and F3 must start it
    // again.
    reasonPanel_->hide();
    if (reason.trimmed().isEmpty()) {
        app_.messages().inform(texts::kReasonMissing);
        return;
    }
    annulCurrent(reason);
    reload();
    reason_->clear();
    grid_->setFocus();
}

bool BuscaWindow::annulCurrent(const QString& reason) {
    // Nothing happens without a current row, or when its id is 0.
    if (!list_->isActive() || list_->isEmpty()) return false;
    const int id = static_cast<int>(list_->value(kind_.idField).toInt());
    if (id == 0) return false;
    const QString numero = list_->value(kind_.numberField).toString();
    const QString prefijo = list_->value(kind_.prefixField).toString();
    // Any flag other than "N" counts as annulled, so such a row is offered for deletion instead.
    const bool live = list_->value(kind_.annulledField).toString() == "N";
    QString statement;
    if (live) {
        // With questionNumberOnly set, the question names the number alone; otherwise it names
        // prefix and number.
        const QString named = kind_.questionNumberOnly ? numero : prefijo + numero;
        if (!app_.messages().ask(kind_.annulQuestion + named + "?")) return false;
        // Only a document still live: another clerk may have annulled it meanwhile.
        statement = kind_.annulStatement + QString::number(id) + " and " +
                    documentKind(kind_.tido).annulledColumn + " = 'N'";
    } else {
        // Only administrators may delete an annulled document; others are refused without a
        // message.
        if (!app_.dm().administrador) return false;
        if (!app_.messages().ask(kind_.deleteQuestion + prefijo + numero + "?")) return false;
        statement = kind_.deleteStatement + QString::number(id);
    }
    // The audit row is matched by kind, id and this operation code: A for annul, D for delete.
    const QString operacion = live ? "A" : "D";
    bool done = false;
    bool missed = false;
    app_.dm().errors().guarded([&] {
        fb::Transaction tra(app_.dm().Quorvan());
        fb::Statement st(tra, statement);
        st.execute();
        // No row touched means the document was annulled or removed meanwhile; the transaction
        // rolls back and the clerk is told afterwards.
        if (st.affectedRows() == 0) {
            tra.rollback();
            missed = true;
            return;
        }
        // The reason goes into the audit row the statement wrote, in the same transaction
        // (the server takes it from no other).
        if (!reason.isEmpty())
            tra.execute("update auditoria set AUDI_RAZON = ? where tido_cod = ? and "
                        "audi_iddoc = ? and audi_oper = ?",
                        {reason, kind_.tido, id, operacion});
        tra.commit();
        done = true;
    });
    if (missed) app_.messages().inform(texts::kAnnulledMeanwhile);
    // deleted_ records whether the last successful operation was a delete.
    if (done) deleted_ = !live;
    return done;
}

bool BuscaWindow::windowKey(QKeyEvent* event) {
    const int key = event->key();
    // The kind's consult key (F2 or F4) is tested first and with any modifiers, so it takes
    // precedence over the keys below.
    if (key == kind_.consultKey) {
        consult();
        return true;
    }
    switch (key) {
    case Qt::Key_F3:
        annul();
        return true;
    case Qt::Key_Escape:
        // Esc closes the reason panel if it is showing; otherwise it closes the window.
        if (reasonPanel_->isVisible()) {
            reasonPanel_->hide();
            grid_->setFocus();
        } else {
            close();
        }
        return true;
    case Qt::Key_F12:
        // Plain F12 is left to other handlers; Shift+F12 moves the focus to the account box.
        if (!(event->modifiers() & Qt::ShiftModifier)) return false;
        account_->setFocus();
        return true;
    default:
        return false;
    }
}

} // namespace qv
