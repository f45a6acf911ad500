/*
 * Runs the second import step: a table that ties each datum to a file column, a check of the whole
 * file, and finally the store. opciones() rebuilds import::Options on each call from the step-one
 * choices kept in Tfdm::EleccionImportacion and from the table as it is now edited. paso_ moves
 * from Columnas to Revision to Grabando, so the same "Siguiente" button first runs revise() and
 * then grabe(). revision_ keeps the check's result, so muestreLineas() can switch between the
 * preview and the refused lines without checking the file again. cancelar_importacion_ is handed
 * to the store through Options::cancel and set by cancele().
 */
#include "import/Tfimportar3.h"

#include "import/Profiles.h"
#include "import/Texts.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

// The columns of the mapping table. The kImportar column holds a SI/NO combo box set as a cell
// widget, not an item.
enum Columna { kDato, kColumna, kAncho, kImportar };
// The checked lines: these, then the data's fields.
enum ColumnaLinea { kLinea, kMotivo, kTexto, kCampos };

// Every cell is built here. Only cells asked for as editable keep Qt::ItemIsEditable, so the clerk
// can change a datum's column but not its description or width.
QTableWidgetItem* item(const QString& text, bool editable) {
    auto* it = new QTableWidgetItem(text);
    if (!editable) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    return it;
}

} // namespace

// All widgets are created with body() as parent, so the window owns them and the raw pointer
// members need no deletion.
Tfimportar3::Tfimportar3(AppContext& app, const ChildContext& context)
    : ChildWindow(context, Placement::centred({405, 465}, Placement::kSharedMargin),
                  KeyPolicy::Shared),
      app_(app), mapeo_(new QTableWidget(body())), rechazos_(new QTableWidget(body())),
      soloRechazadas_(new QCheckBox(texts::kImportOnlyRefused, body())),
      nombrePerfil_(new QLineEdit(body())),
      guardarPerfil_(new QPushButton(texts::kImportSaveProfile, body())),
      advertencia_(new QLabel(texts::kImportTypeWarning, body())), resumen_(new QLabel(body())),
      progreso_(new QProgressBar(body())), actual_(new QLineEdit(body())),
      siguiente_(new QPushButton(texts::kImportNext, body())),
      cancelar_(new QPushButton(texts::kImportCancel, body())) {
    setWindowTitle(texts::kImportCaption2);
    const Tfdm::EleccionImportacion& eleccion = app_.dm().importacion;

    // The profile's columns or the layout kept for the kind; "DATO" stays in the first
    // column's data.
    mapeo_->setColumnCount(4);
    mapeo_->setHorizontalHeaderLabels({QStringLiteral("Dato"), QStringLiteral("Columna"),
                                       QStringLiteral("Ancho"), QStringLiteral("Importar")});
    mapeo_->verticalHeader()->hide();
    mapeo_->horizontalHeader()->setStretchLastSection(true);
    // A tipo of 1 means Movimientos and any other value means Cuentas, the same test that
    // opciones() uses.
    const import::Kind tipo =
        eleccion.tipo == 1 ? import::Kind::Movimientos : import::Kind::Cuentas;
    std::vector<import::MappingRow> filas;
    app_.dm().errors().guarded([&] {
        // An empty profile name skips the load. A profile of another kind falls back to the stored
        // layout: a Cuentas profile chosen while importing Movimientos gives the Movimientos
        // layout. filas is assigned only when this block runs to the end.
        const auto perfil = eleccion.perfil.isEmpty()
                                ? std::nullopt
                                : import::loadProfile(app_.dm().Quorvan(), eleccion.perfil);
        filas = perfil && perfil->format.kind == tipo
                    ? perfil->format.mapping
                    : import::storedMapping(app_.dm().Quorvan(), tipo);
    });
    mapeo_->setRowCount(static_cast<int>(filas.size()));
    for (int r = 0; r < static_cast<int>(filas.size()); ++r) {
        const import::MappingRow& fila = filas[r];
        QTableWidgetItem* dato = item(fila.descripcion, false);
        // The datum's code is kept in Qt::UserRole while the cell shows its description.
        // opciones() reads both back from this item.
        dato->setData(Qt::UserRole, fila.dato);
        mapeo_->setItem(r, kDato, dato);
        mapeo_->setItem(r, kColumna, item(QString::number(fila.columna), true));
        mapeo_->setItem(r, kAncho, item(QString::number(fila.ancho), false));
        auto* importar = new QComboBox(mapeo_);
        importar->addItems({QStringLiteral("SI"), QStringLiteral("NO")});
        // Index 0 is "SI" and index 1 is "NO". opciones() compares the current text with "SI", so
        // the item order must stay as it is.
        importar->setCurrentIndex(fila.importar ? 0 : 1);
        mapeo_->setCellWidget(r, kImportar, importar);
    }
    // The checked lines, after the file has been checked.
    rechazos_->verticalHeader()->hide();
    // The check results are read-only and stay hidden until revise() has a result to show.
    rechazos_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rechazos_->hide();
    soloRechazadas_->hide();
    // The profile name is filled in from step one, so saving again targets the same profile, after
    // the overwrite question.
    nombrePerfil_->setText(eleccion.perfil);
    resumen_->setWordWrap(true);
    resumen_->hide();
    // The type warning applies only to Movimientos imports.
    advertencia_->setVisible(eleccion.tipo == 1);
    // The range 0 to 100 matches the percent that the store's progress callback passes.
    progreso_->setRange(0, 100);
    progreso_->setValue(0);
    actual_->setReadOnly(true);

    auto* layout = new QVBoxLayout(body());
    layout->addWidget(new QLabel(texts::kImportStep2, body()));
    layout->addWidget(new QLabel(texts::kImportColumns, body()));
    layout->addWidget(mapeo_, 1);
    auto* perfil = new QHBoxLayout;
    perfil->addWidget(new QLabel(texts::kImportProfile, body()));
    perfil->addWidget(nombrePerfil_, 1);
    perfil->addWidget(guardarPerfil_);
    layout->addLayout(perfil);
    layout->addWidget(resumen_);
    layout->addWidget(soloRechazadas_);
    layout->addWidget(rechazos_, 1);
    layout->addWidget(advertencia_);
    auto* avance = new QHBoxLayout;
    avance->addWidget(new QLabel(texts::kImportProgress, body()));
    avance->addWidget(progreso_, 1);
    avance->addWidget(new QLabel(texts::kImportCurrent, body()));
    avance->addWidget(actual_);
    layout->addLayout(avance);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(siguiente_);
    botones->addWidget(cancelar_);
    layout->addLayout(botones);

    connect(siguiente_, &QPushButton::clicked, this, &Tfimportar3::siguientePaso);
    connect(guardarPerfil_, &QPushButton::clicked, this, &Tfimportar3::guardePerfil);
    connect(soloRechazadas_, &QCheckBox::toggled, this, &Tfimportar3::muestreLineas);
    connect(cancelar_, &QPushButton::clicked, this, &Tfimportar3::cancele);
}

import::Options Tfimportar3::opciones() const {
    // The options are read again on each call, so a profile saved before or after editing the
    // table holds the edits made up to that moment.
    const Tfdm::EleccionImportacion& eleccion = app_.dm().importacion;
    import::Options o;
    o.kind = eleccion.tipo == 1 ? import::Kind::Movimientos : import::Kind::Cuentas;
    o.file = eleccion.archivo;
    o.type =
        eleccion.tipoArchivo == 1 ? import::FileType::Delimitado : import::FileType::AnchoFijo;
    o.separator = eleccion.separador;
    o.delimiter = eleccion.delimitador;
    o.decimalSeparator = eleccion.decimal;
    // A codificacion of 1 means UTF-8 and 2 means Windows-1252. Any other value leaves o.encoding
    // at the default of import::Options.
    if (eleccion.codificacion == 1)
        o.encoding = import::Encoding::Utf8;
    else if (eleccion.codificacion == 2)
        o.encoding = import::Encoding::Windows1252;
    o.user = app_.dm().usuarioActual;
    o.applicationDirectory = app_.dm().diraplicacion();
    for (int r = 0; r < mapeo_->rowCount(); ++r) {
        import::MappingRow fila;
        fila.dato = mapeo_->item(r, kDato)->data(Qt::UserRole).toString();
        fila.descripcion = mapeo_->item(r, kDato)->text();
        // The column is trimmed and then converted. Text that is not a number gives 0, since
        // QString::toInt returns 0 on failure.
        fila.columna = mapeo_->item(r, kColumna)->text().trimmed().toInt();
        fila.ancho = mapeo_->item(r, kAncho)->text().toInt();
        // The cast depends on the constructor having placed a QComboBox in every row's kImportar
        // cell.
        fila.importar =
            static_cast<QComboBox*>(mapeo_->cellWidget(r, kImportar))->currentText() == "SI";
        o.mapping.push_back(fila);
    }
    return o;
}

// While paso_ is Grabando neither branch runs, so a click then does nothing. Exceptions from the
// check or the store go to ENoManejada instead of leaving the Qt slot.
void Tfimportar3::siguientePaso() {
    try {
        if (paso_ == Paso::Columnas)
            revise();
        else if (paso_ == Paso::Revision)
            grabe();
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
    }
}

void Tfimportar3::revise() {
    import::Result r = import::check(app_.dm().Quorvan(), opciones());
    // When the whole file is refused, only the message is shown. paso_ stays Columnas and the
    // table stays editable, so the clerk can correct the choices and press "Siguiente" again.
    if (!r.fileRefusal.isEmpty()) {
        app_.messages().inform(r.fileRefusal);
        return;
    }
    resumen_->setText(QStringLiteral("Líneas: %1. Por grabar: %2. Rechazadas: %3.")
                          .arg(r.lines)
                          .arg(r.accepted)
                          .arg(r.refusedCount));
    {
        // The blocker keeps setChecked from calling muestreLineas while revision_ still holds the
        // previous result. The lines are drawn once, explicitly, after the move.
        const QSignalBlocker quieto(soloRechazadas_);
        soloRechazadas_->setChecked(r.refusedCount > 0);
    }
    revision_ = std::move(r);
    muestreLineas();
    // The table is locked because the check's result describes these exact columns. grabe()
    // rebuilds its options from them.
    mapeo_->setEnabled(false);
    resumen_->show();
    soloRechazadas_->show();
    rechazos_->show();
    paso_ = Paso::Revision;
    siguiente_->setFocus();
}

// The refused lines, or the file's first lines with the refused ones painted.
void Tfimportar3::muestreLineas() {
    // The "Solo rechazadas" box chooses between the refused lines and the preview, both taken from
    // revision_.
    const std::vector<import::LineReport>& lineas =
        soloRechazadas_->isChecked() ? revision_.refused : revision_.preview;
    // clear() also removes the header labels, so the column count and the headers are set again on
    // every redraw. For example, 3 fixed columns plus 5 preview fields gives 8 columns.
    rechazos_->clear();
    rechazos_->setColumnCount(kCampos + static_cast<int>(revision_.previewColumns.size()));
    rechazos_->setHorizontalHeaderLabels(QStringList{QStringLiteral("Línea"),
                                                     QStringLiteral("Motivo"),
                                                     QStringLiteral("Texto")} +
                                         revision_.previewColumns);
    rechazos_->setRowCount(static_cast<int>(lineas.size()));
    const QColor rechazada(255, 215, 215);
    for (int i = 0; i < static_cast<int>(lineas.size()); ++i) {
        const import::LineReport& linea = lineas[i];
        rechazos_->setItem(i, kLinea, item(QString::number(linea.line), false));
        rechazos_->setItem(i, kMotivo, item(linea.reason, false));
        rechazos_->setItem(i, kTexto, item(linea.text, false));
        for (int c = 0; c < static_cast<int>(linea.values.size()); ++c)
            rechazos_->setItem(i, kCampos + c, item(linea.values[c], false));
        // Only lines with a reason are painted. The null check skips cells never set, for example
        // when a line has fewer values than there are preview columns.
        if (!linea.reason.isEmpty())
            for (int c = 0; c < rechazos_->columnCount(); ++c)
                if (QTableWidgetItem* celda = rechazos_->item(i, c)) celda->setBackground(rechazada);
    }
}

// Saves the choices of both steps as the profile named; a profile of that name is
// replaced when the clerk says so.
void Tfimportar3::guardePerfil() {
    // A name made only of spaces counts as missing.
    const QString nombre = nombrePerfil_->text().trimmed();
    if (nombre.isEmpty()) {
        app_.messages().inform(texts::kImportProfileNameMissing);
        nombrePerfil_->setFocus();
        return;
    }
    app_.dm().errors().guarded([&] {
        fb::Database& db = app_.dm().Quorvan();
        // When the name already exists and the clerk answers No, nothing is saved and no message
        // follows.
        if (import::profileNames(db).contains(nombre) &&
            !app_.messages().ask(texts::kImportProfileExists.arg(nombre)))
            return;
        import::saveProfile(db, {nombre, opciones()});
        app_.messages().inform(texts::kImportProfileSaved.arg(nombre));
    });
}

void Tfimportar3::grabe() {
    // paso_ is set before the store begins, so cancele() raises the flag instead of closing the
    // window. The disabled button keeps the store from being started twice.
    paso_ = Paso::Grabando;
    siguiente_->setEnabled(false);
    import::Options o = opciones();
    o.cancel = &cancelar_importacion_;
    // The callback runs inside import::store. processEvents() lets the bar repaint and lets a
    // click on "Cancelar" reach cancele(), which sets the atomic flag that the store was given.
    o.progress = [this](int percent, int64_t line) {
        progreso_->setValue(percent);
        actual_->setText(QString::number(line));
        // The bar is drawn and "&Cancelar" can be pressed while the lines are stored.
        QCoreApplication::processEvents();
    };
    // The store runs in this thread and returns only when it finishes, is refused or is cancelled.
    const import::Result r = import::store(app_.dm().Quorvan(), o);
    // The first line is either the done text or the file's refusal. The counts and the log path
    // are appended in either case.
    QString texto = r.fileRefusal.isEmpty() ? texts::kImportDone : r.fileRefusal;
    texto += QStringLiteral("\nLíneas leídas: %1. Grabadas: %2. Rechazadas: %3.")
                 .arg(r.lines)
                 .arg(r.accepted)
                 .arg(r.refusedCount);
    if (r.cancelled) texto += QStringLiteral("\nCancelada por el usuario.");
    texto += QStringLiteral("\nRegistro: ") + r.logPath;
    app_.messages().inform(texto);
    // The window closes after the message whatever the outcome, including a cancelled store.
    close();
}

void Tfimportar3::cancele() {
    // While storing, "Cancelar" only raises the flag and the window stays open until grabe()
    // finishes. In the other steps it closes the window.
    if (paso_ == Paso::Grabando)
        cancelar_importacion_ = true;
    else
        close();
}

} // namespace qv
