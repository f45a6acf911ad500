/*
 * Shows a small dialog that reads the support events of one date and hands them either to a report
 * or to a file export. Both actions first go through leer, which reruns the query for the date in
 * the editor and closes the dialog when nothing is found. After that, imprimir fills the report
 * parameters and binds the rows, while exportar hands the same data set to a hidden grid. Keys
 * reach tecla from the dialog and, through an event filter, from the date editor; every path ends
 * in close.
 */
#include "soporte/Tfinfovisita.h"

#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/GridOutput.h"
#include "platform/ReportEngine.h"
#include "platform/SqlText.h"
#include "reports/Reportes.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "soporte/Texts.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qv {

namespace texts = soportetexts;

namespace {

// Appended to the application directory to find the report project.
const QString kProyecto = QStringLiteral("/soporte.rav");
const QString kInforme = QStringLiteral("infovisita");
const QString kConexion = QStringLiteral("dsoporte");
const QString kOpciones = QStringLiteral("Opciones");

// The exported columns, in their order.
const char* const kColumnas[] = {"SOPO_ID",          "SOPO_FECHA",     "SOPO_HORA",
                                 "MODU_NOMBRE",      "OPCI_NOMBRE",    "SOPO_TEMA",
                                 "SOPO_EXPLICACION", "SOPO_RESPUESTA", "SOPO_ESTADO",
                                 "SOPO_PENDIENTE",   "ASES_NOMBRE"};

} // namespace

// Starting size only: the constructor grows it to the layout's minimum size hint when that is
// larger.
const QSize Tfinfovisita::kSize(324, 140);

Tfinfovisita::Tfinfovisita(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), fecha_(new QDateEdit(QDate::currentDate(), this)),
      imprimir_(new QPushButton(texts::kPrint, this)),
      exportar_(new QPushButton(texts::kExport, this)),
      salir_(new QPushButton(texts::kLeave, this)), visitas_(new DataSet(this, "CVisitas")),
      grilla_(new DataGrid(this)) {
    setWindowTitle(texts::kReportCaption);
    // With this, each close below also deletes the dialog, so pointers taken from its accessors do
    // not outlive it.
    setAttribute(Qt::WA_DeleteOnClose);
    visitas_->setDatabase(app_.dm().Quorvan());
    app_.dm().errors().ConfigurarProviders(this);
    fecha_->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    fecha_->setCalendarPopup(true);
    // Routes the date editor's key presses through eventFilter before the editor handles them.
    fecha_->installEventFilter(this);
    for (const char* columna : kColumnas)
        grilla_->addColumn(QString::fromLatin1(columna), QString::fromLatin1(columna));
    grilla_->setDataSet(visitas_);
    // The grid stays hidden; it only carries the columns and rows for GridOutput::save.
    grilla_->hide();

    auto* aviso = new QLabel(texts::kReportNotice, this);
    aviso->setWordWrap(true);
    auto* fechaFila = new QHBoxLayout;
    fechaFila->addWidget(new QLabel(texts::kVisitDate, this));
    fechaFila->addWidget(fecha_, 1);
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {imprimir_, exportar_, salir_}) {
        // Without auto-default, Enter in the date editor does not press one of these buttons.
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(aviso);
    layout->addLayout(fechaFila);
    layout->addLayout(botones);
    connect(imprimir_, &QPushButton::clicked, this, &Tfinfovisita::imprimir);
    connect(exportar_, &QPushButton::clicked, this, &Tfinfovisita::exportar);
    connect(salir_, &QPushButton::clicked, this, &QWidget::close);

    // Centred on the desktop, at least as large as its controls need.
    resize(kSize.expandedTo(minimumSizeHint()));
    // primaryScreen can be null when no screen exists, and the dialog then keeps Qt's placement.
    // Example: if the size stays 324x140 and the available area's centre is (960,520), the
    // dialog's top-left lands at (799,451).
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
    fecha_->setFocus();
}

// The date enters the text through sqlDate; options are matched on module and number together, and
// events sharing an hour fall back to id order.
QString Tfinfovisita::consulta(const QDate& fecha) {
    // Outer joins: an event without advisor, module or option is listed too.
    return QStringLiteral(
               "select a.ases_nombre, s.sopo_id, s.sopo_fecha, s.sopo_hora, m.modu_nombre, "
               "o.opci_nombre, s.sopo_tema, s.sopo_explicacion, s.sopo_respuesta, "
               "s.sopo_estado, s.sopo_pendiente from soporte s "
               "left join asesores a on a.ases_id = s.ases_id "
               "left join modulos m on m.modu_id = s.sopo_modulo "
               "left join opciones o on o.modu_id = s.sopo_modulo and o.opci_id = s.sopo_opcion "
               "where s.sopo_fecha = ") +
           sqlDate(fecha) + QStringLiteral(" order by s.sopo_hora, s.sopo_id");
}

QString Tfinfovisita::nombreExportado(const QDate& fecha) {
    // Month and day are unpadded and there is no year: month 3, day 5 gives Visita3-5.
    return QStringLiteral("Visita%1-%2").arg(fecha.month()).arg(fecha.day());
}

bool Tfinfovisita::tecla(QKeyEvent* event) {
    // Returns false only when Alt alone is held: Alt with Shift does not equal AltModifier and
    // still reaches the switch.
    if (event->modifiers() == Qt::AltModifier) return false;
    switch (event->key()) {
    case Qt::Key_F2:
        imprimir();
        return true;
    case Qt::Key_F4:
        exportar();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return false;
    }
}

void Tfinfovisita::keyPressEvent(QKeyEvent* event) {
    if (!tecla(event)) QDialog::keyPressEvent(event);
}

// The date editor would take F4 for its calendar: the window's keys come first.
bool Tfinfovisita::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the consumed key from reaching the watched editor.
    if (event->type() == QEvent::KeyPress && tecla(static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}

bool Tfinfovisita::leer() {
    // Closing first lets the new command text take effect on open; fetchAll loads every row before
    // the report or the export reads them.
    visitas_->close();
    visitas_->setCommandText(consulta(fecha_->date()));
    visitas_->open();
    visitas_->fetchAll();
    if (!visitas_->isEmpty()) return true;
    app_.messages().inform(texts::kNoData);
    // Callers return at once on false, so on the empty path this close is the only one.
    close();
    return false;
}

void Tfinfovisita::imprimir() {
    try {
        if (!leer()) return;
        Report report(app_.dm().diraplicacion() + kProyecto);
        report.setParam(QStringLiteral("Compania"),
                        app_.dm().configuracion(QStringLiteral("GENERAL"),
                                                QStringLiteral("GENERAL"),
                                                QStringLiteral("NOMBRE COMPAÑIA")));
        report.setParam(QStringLiteral("Titulo"),
                        texts::kReportTitle.arg(dateText(fecha_->date())));
        report.setParam(QStringLiteral("Usuario"), app_.dm().nombreUsuario);
        report.bind(kConexion, ReportRows::fromDataSet(*visitas_));
        report.print(kInforme, salidaReporte(app_.dm(), this, OutputOptions::Destination::Printer,
                                             kOpciones));
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
    }
    // Reached after printing or after an error was reported, so the dialog closes either way.
    close();
}

void Tfinfovisita::exportar() {
    try {
        if (!leer()) return;
        grilla_->setOutput(texts::kReportCaption, nombreExportado(fecha_->date()));
        visitas_->first();
        GridOutput::save(*grilla_);
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
    }
    close();
}

} // namespace qv
