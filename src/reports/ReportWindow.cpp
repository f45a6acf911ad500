/*
 * Builds a report's parameter window from its ReportSpec, creating only the inputs the spec asks
 * for and leaving the other widget pointers null. rangos() reads whatever inputs exist into a
 * ReportRanges, which feeds both the spec's title generator and llamadaInforme. genera() checks
 * the dates, fills an empty title, turns the ranges into SQL and reads every row inside a
 * cancellable snapshot transaction. salida() then prints through the spec's layout or exports the
 * captioned columns, and the window closes after either one.
 */
#include "reports/ReportWindow.h"

#include "data/DocumentKinds.h"
#include "platform/CancellableWork.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/Firebird.h"
#include "reports/Informes.h"
#include "reports/Reportes.h"
#include "reports/Texts.h"
#include "shell/ErrorService.h"
#include "shell/Messages.h"
#include "shell/Tfdm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// The kinds of the listings, in code order.
const QStringList kTipos = {"Consignaciones",   "Cheques",   "Retiros",     "Cargos en cuenta",
                            "Abonos en cuenta", "Traslados", "Dev. cheques"};

// Every date in the window is shown year first with a calendar popup, so typed and picked dates
// read the same.
QDateEdit* fecha(QWidget* parent, const QDate& date) {
    auto* edit = new QDateEdit(date, parent);
    edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    edit->setCalendarPopup(true);
    return edit;
}

// An account box: the clerk types a code or picks an account listed by code and number;
// the box keeps the code.
QComboBox* cuenta(QWidget* parent, const std::vector<std::vector<Value>>& cuentas) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr); // what is typed stays as typed
    // Typed codes are limited to 20 characters.
    box->lineEdit()->setMaxLength(20);
    for (const auto& c : cuentas)
        box->addItem(c.at(0).toString() + "  " + c.at(1).toString(), c.at(0).toString());
    // Both ends start with no selection and no text, so an untouched range reaches llamadaInforme
    // empty and is completed there.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    // Picking a listed account swaps the shown "code  number" text for the code kept in the item
    // data, because rangos() reads the edit text; an item shown as "001  12345" leaves "001" in
    // the box.
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [box](int i) {
        if (i >= 0) box->setEditText(box->itemData(i).toString());
    });
    return box;
}

// A "Desde"/"Hasta" pair in a frame of its own.
QGroupBox* rango(QWidget* parent, const QString& title, QWidget* desde, QWidget* hasta) {
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(texts::kReportFrom, group), 0, 0);
    grid->addWidget(desde, 0, 1);
    grid->addWidget(new QLabel(texts::kReportTo, group), 1, 0);
    grid->addWidget(hasta, 1, 1);
    return group;
}

} // namespace

// The spec is looked up once for sizing and again inside the body; each optional input is created
// only when its spec field asks for it, and everything later tests these pointers before use.
ReportWindow::ReportWindow(Tfdm& dm, const ChildContext& context, Informe informe)
    : ChildWindow(context, Placement::centred(informeSpec(informe).size, Placement::kBankMargin),
                  KeyPolicy::Bank),
      dm_(dm), informe_(informe) {
    const ReportSpec& s = informeSpec(informe);
    setObjectName(QString::fromLatin1(s.clase));
    setWindowTitle(s.caption);
    QWidget* b = body();
    auto* column = new QVBoxLayout(b);

    auto* tituloRow = new QHBoxLayout;
    auto* tituloLabel = new QLabel(texts::kReportTitle, b);
    titulo_ = new QLineEdit(b);
    tituloLabel->setBuddy(titulo_);
    tituloRow->addWidget(tituloLabel);
    tituloRow->addWidget(titulo_);
    column->addLayout(tituloRow);
    // The filter lets an empty title be filled with the generated one whenever it gains focus.
    titulo_->installEventFilter(this);

    if (s.listado) {
        auto* row = new QHBoxLayout;
        documentos_ = new QComboBox(b);
        documentos_->addItems(kTipos);
        row->addWidget(new QLabel(texts::kReportKinds, b));
        row->addWidget(documentos_);
        column->addLayout(row);
    }
    // A single date defaults to today; a range defaults to the current month, since adding a month
    // to its first day and subtracting one day gives the last day, so a 30-day month runs from day
    // 1 to day 30.
    const QDate hoy = QDate::currentDate();
    const QDate primero(hoy.year(), hoy.month(), 1);
    if (s.fechas == ReportSpec::Fechas::Una) {
        auto* row = new QHBoxLayout;
        fechaDesde_ = fecha(b, hoy);
        row->addWidget(new QLabel(QStringLiteral("Fecha:"), b));
        row->addWidget(fechaDesde_);
        column->addLayout(row);
    } else if (s.fechas == ReportSpec::Fechas::Rango) {
        fechaDesde_ = fecha(b, primero);
        fechaHasta_ = fecha(b, primero.addMonths(1).addDays(-1));
        if (s.grupoFechas.isEmpty()) {
            auto* grid = new QGridLayout;
            grid->addWidget(new QLabel(texts::kReportFrom, b), 0, 0);
            grid->addWidget(fechaDesde_, 0, 1);
            grid->addWidget(new QLabel(texts::kReportTo, b), 1, 0);
            grid->addWidget(fechaHasta_, 1, 1);
            column->addLayout(grid);
        } else {
            column->addWidget(rango(b, s.grupoFechas, fechaDesde_, fechaHasta_));
        }
    }
    if (!s.grupoCuentas.isEmpty()) {
        // The boxes are built from whatever rows the guarded read left in cuentas; with none, they
        // still accept typed codes.
        std::vector<std::vector<Value>> cuentas;
        dm_.errors().guarded([&] {
            fb::Transaction tra(dm_.Quorvan(), fb::TransactionOptions::lookup());
            cuentas = fb::selectAll(
                tra, QStringLiteral("select cuba_codcta, cuba_numero from cuentas_banco") +
                         (s.todasLasCuentas ? QString() : " where CUBA_ESTADO = 'N'") +
                         " order by cuba_codcta");
            tra.commit();
        });
        cuentaDesde_ = cuenta(b, cuentas);
        cuentaHasta_ = cuenta(b, cuentas);
        column->addWidget(rango(b, s.grupoCuentas, cuentaDesde_, cuentaHasta_));
    }
    // Prefix and number ranges belong only to the listings that ask no dates.
    if (s.listado && s.fechas == ReportSpec::Fechas::Ninguna) {
        prefijoDesde_ = new QLineEdit(b);
        prefijoHasta_ = new QLineEdit(b);
        numeroDesde_ = new QLineEdit(b);
        numeroHasta_ = new QLineEdit(b);
        for (QLineEdit* e : {prefijoDesde_, prefijoHasta_})
            e->setMaxLength(4);
        for (QLineEdit* e : {numeroDesde_, numeroHasta_})
            e->setMaxLength(20);
        column->addWidget(rango(b, QStringLiteral(" Prefijos "), prefijoDesde_, prefijoHasta_));
        column->addWidget(rango(b, QStringLiteral(" Números "), numeroDesde_, numeroHasta_));
    }
    if (s.inactivas) {
        inactivas_ = new QCheckBox(texts::kReportInactive, b);
        column->addWidget(inactivas_);
    }
    if (!s.detalle.isEmpty()) {
        detalle_ = new QCheckBox(s.detalle, b);
        column->addWidget(detalle_);
    }
    if (s.anulados) {
        anulados_ = new QCheckBox(texts::kReportAnnulled, b);
        column->addWidget(anulados_);
    }
    aviso_ = new QLabel(texts::kReportNotice, b);
    aviso_->hide();
    column->addWidget(aviso_);
    column->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    imprimir_ = new QPushButton(texts::kReportPrint, b);
    exportar_ = new QPushButton(texts::kReportExport, b);
    cancelar_ = new QPushButton(texts::kReportCancel, b);
    for (QPushButton* button : {imprimir_, exportar_, cancelar_})
        buttons->addWidget(button);
    column->addLayout(buttons);
    connect(imprimir_, &QPushButton::clicked, this, [this] { genera(false); });
    connect(exportar_, &QPushButton::clicked, this, [this] { genera(true); });
    connect(cancelar_, &QPushButton::clicked, this, &QWidget::close);

    // The fields the generated title is made of empty it, so that it is made again.
    const auto vacia = [this] { titulo_->clear(); };
    // Each group is wired only when its widgets exist; when cuentaDesde_ exists, cuentaHasta_ was
    // created with it.
    if (s.vaciaConFechas && fechaDesde_ && fechaHasta_) {
        connect(fechaDesde_, &QDateEdit::dateChanged, this, vacia);
        connect(fechaHasta_, &QDateEdit::dateChanged, this, vacia);
    }
    if (s.vaciaConCuentas && cuentaDesde_) {
        connect(cuentaDesde_, &QComboBox::editTextChanged, this, vacia);
        connect(cuentaHasta_, &QComboBox::editTextChanged, this, vacia);
    }
    if (s.vaciaConPrefijos && prefijoDesde_)
        for (QLineEdit* e : {prefijoDesde_, prefijoHasta_, numeroDesde_, numeroHasta_})
            connect(e, &QLineEdit::textEdited, this, vacia);
    // Focusing the title after the window opens triggers the FocusIn that fills it with the
    // generated title.
    open();
    titulo_->setFocus();
}

// The title is generated only while it is empty, so a typed title survives, and a title cleared by
// a changed range is made again on the next focus.
bool ReportWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == titulo_ && event->type() == QEvent::FocusIn && titulo_->text().isEmpty())
        titulo_->setText(tituloGenerado(false));
    return ChildWindow::eventFilter(watched, event);
}

// F2 prints and F4 exports, both through genera(); any other key goes to the base window.
bool ReportWindow::windowKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2 || event->key() == Qt::Key_F4) {
        genera(event->key() == Qt::Key_F4);
        return true;
    }
    return ChildWindow::windowKey(event);
}

// Inputs the spec did not create leave their defaults: tipo 0, null dates, empty texts and
// unticked flags.
ReportRanges ReportWindow::rangos() const {
    ReportRanges r;
    if (documentos_) {
        // The kinds are listed in code order, so the index is an offset from tido::kFirst; the
        // third entry, "Retiros", gives kFirst + 2.
        r.tipo = tido::kFirst + documentos_->currentIndex();
        r.nombreTipo = documentos_->currentText();
    }
    if (fechaDesde_) r.desde = fechaDesde_->date();
    if (fechaHasta_) r.hasta = fechaHasta_->date();
    // qobject_cast of a null pointer yields null, so a missing widget reads as an empty string;
    // surrounding blanks are dropped from every value.
    const auto text = [](const QWidget* w) {
        if (const auto* box = qobject_cast<const QComboBox*>(w))
            return box->currentText().trimmed();
        if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text().trimmed();
        return QString();
    };
    r.cuentaDesde = text(cuentaDesde_);
    r.cuentaHasta = text(cuentaHasta_);
    r.prefijoDesde = text(prefijoDesde_);
    r.prefijoHasta = text(prefijoHasta_);
    r.numeroDesde = text(numeroDesde_);
    r.numeroHasta = text(numeroHasta_);
    r.detalle = detalle_ && detalle_->isChecked();
    r.anulados = anulados_ && anulados_->isChecked();
    r.inactivas = inactivas_ && inactivas_->isChecked();
    return r;
}

QString ReportWindow::tituloGenerado(bool alImprimir) const {
    return informeSpec(informe_).titulo(rangos(), alImprimir);
}

// An inconsistent range makes llamadaInforme return nullopt, which becomes the empty string
// genera() tests for.
QString ReportWindow::consulta() const {
    return llamadaInforme(informe_, rangos()).value_or(QString());
}

void ReportWindow::genera(bool exportando) {
    const ReportSpec& s = informeSpec(informe_);
    // Only a range has fechaHasta_, and a range always has fechaDesde_ too; an inverted range
    // stops here before any title or SQL is made.
    if (fechaHasta_ && fechaHasta_->date() < fechaDesde_->date()) {
        dm_.messages().inform(texts::kReportDates);
        return;
    }
    // The repaint draws the notice right away, because the read that follows runs inside this same
    // call.
    aviso_->show();
    aviso_->repaint();
    // A title is generated here only if the clerk left it empty and never focused the box, with
    // alImprimir set for the printed form.
    if (titulo_->text().isEmpty()) titulo_->setText(tituloGenerado(true));
    const QString sql = consulta();
    if (sql.isEmpty()) {
        aviso_->hide();
        dm_.messages().inform(s.rangoInconsistente);
        return;
    }
    DataSet datos(this, QStringLiteral("CInforme"));
    datos.setDatabase(dm_.Quorvan());
    datos.setCommandText(sql);
    // A long read shows its progress, and its Cancel stops the statement on the server.
    bool leido = false;
    // leido becomes true only when runCancellable returns true; if the work throws, the assignment
    // never happens and it stays false.
    dm_.errors().guarded([&] {
        leido = runCancellable(this, dm_.Quorvan(), texts::kReportNotice, [&] {
            fb::Transaction tra(dm_.Quorvan(), fb::TransactionOptions::reportSnapshot());
            datos.open(tra);
            datos.fetchAll();
            tra.commit();
        });
    });
    // The notice is hidden on every path out of the read, including a cancelled or failed one.
    aviso_->hide();
    if (!leido) return;
    // With a sinDatos message an empty result is told and the window closes unprinted; without
    // one, the empty result goes to the output.
    if (datos.isEmpty() && !s.sinDatos.isEmpty()) {
        dm_.messages().inform(s.sinDatos);
        close();
        return;
    }
    salida(datos, exportando, titulo_->text());
    close();
}

// Export and print take separate paths; only printing uses the spec's project, connection and
// layouts.
void ReportWindow::salida(DataSet& datos, bool exportando, const QString& titulo) {
    const ReportSpec& s = informeSpec(informe_);
    if (exportando) {
        // Every row, the captioned columns only, through the grid's save routine.
        DataGrid grid(body());
        grid.hide();
        for (const Columna& c : s.columnas) {
            GridColumn& column =
                grid.addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo));
            // A column whose field is missing from the rows is still added, just without the money
            // format that decimal fields get.
            const int field = datos.fieldIndex(QString::fromLatin1(c.campo));
            if (field >= 0 && datos.fieldDef(field).kind == Value::Kind::Decimal) column.money();
        }
        grid.setDataSet(&datos);
        grid.setOutput(titulo, s.exportacion);
        GridOutput::save(grid);
        return;
    }
    // The title handed over is the one genera() completed, not a freshly generated one.
    Report report = reporteBancos(dm_, s.proyecto, titulo);
    report.bind(s.conexion, ReportRows::fromDataSet(datos));
    // The detail layout is used only when the box exists, is ticked, and the spec names a detail
    // layout; otherwise the single layout prints.
    const bool detalle = detalle_ && detalle_->isChecked() && !s.layoutDetalle.isEmpty();
    report.print(detalle ? s.layoutDetalle : s.layout, salidaReporte(dm_, this));
}

} // namespace qv
