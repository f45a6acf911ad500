/*
 * Builds the first page of the bank-data import wizard. The page has what to import, the file, its
 * type, lists for separator, text delimiter, decimal separator and encoding, and a profile list
 * that can fill them in. Each list's items line up one to one with the character arrays below, so
 * a list's current index picks the character handed on. Choosing a profile loads it and sets the
 * page, and a path typed or browsed is scanned to propose a separator. siguientePaso checks the
 * file, writes every choice into the importacion record of app_.dm() and opens the second step.
 */
#include "import/Tfimportar1.h"

#include "import/Profiles.h"
#include "import/TextReader.h"
#include "import/Texts.h"
#include "import/Tfimportar3.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace qv {

namespace {
// The characters of the lists, in their order (null: none, or the workstation's).
constexpr QChar kSeparadores[] = {u',', u';', u'\t'};
// Index 0 of the delimiter and decimal lists is null, meaning no delimiter or the workstation's
// decimal separator.
constexpr QChar kDelimitadores[] = {QChar(), u'"', u'\''};
constexpr QChar kDecimales[] = {QChar(), u',', u'.'};

// Where `c` stands in `list`; -1 when it is not there.
template <size_t N> int posicion(const QChar (&list)[N], QChar c) {
    // Compares characters exactly, so a null c finds the null entry at index 0 of kDelimitadores
    // and kDecimales.
    const auto* found = std::find(std::begin(list), std::end(list), c);
    return found == std::end(list) ? -1 : static_cast<int>(found - std::begin(list));
}
} // namespace

Tfimportar1::Tfimportar1(AppContext& app, const ChildContext& context)
    : ChildWindow(context, Placement::centred({405, 465}, Placement::kSharedMargin),
                  KeyPolicy::Shared),
      app_(app), cuentas_(new QRadioButton(texts::kImportAccounts, body())),
      movimientos_(new QRadioButton(texts::kImportMovements, body())),
      ubicacion_(new QLineEdit(body())), explorar_(new QPushButton(texts::kImportBrowse, body())),
      anchoFijo_(new QRadioButton(texts::kImportFixed, body())),
      delimitado_(new QRadioButton(texts::kImportDelimited, body())),
      separador_(new QComboBox(body())), delimitador_(new QComboBox(body())),
      decimal_(new QComboBox(body())), codificacion_(new QComboBox(body())),
      perfil_(new QComboBox(body())),
      eliminarPerfil_(new QPushButton(texts::kImportDeleteProfile, body())), siguiente_(new QPushButton(texts::kImportNext, body())),
      cancelar_(new QPushButton(texts::kImportCancel, body())) {
    setWindowTitle(texts::kImportCaption);
    // Item order must match kSeparadores, kDelimitadores and kDecimales. The encoding items must
    // match the codes 0, 1 and 2 used by perfilElegido and siguientePaso.
    separador_->addItems({QStringLiteral("Coma (,)"), QStringLiteral("Punto y coma (;)"),
                          QStringLiteral("Tabulador")});
    delimitador_->addItems({QStringLiteral("Ninguno"), QStringLiteral("Comillas (\")"),
                            QStringLiteral("Comilla simple (')")});
    decimal_->addItems(
        {QStringLiteral("El del equipo"), QStringLiteral("Coma (,)"), QStringLiteral("Punto (.)")});
    codificacion_->addItems(
        {QStringLiteral("Detectar"), QStringLiteral("UTF-8"), QStringLiteral("Windows-1252")});
    // Filled before perfilElegido is connected, so the first fill runs no profile load.
    leerPerfiles();

    auto* layout = new QVBoxLayout(body());
    layout->addWidget(new QLabel(texts::kImportStep1, body()));
    auto* perfil = new QHBoxLayout;
    perfil->addWidget(new QLabel(texts::kImportProfile, body()));
    perfil->addWidget(perfil_, 1);
    perfil->addWidget(eliminarPerfil_);
    layout->addLayout(perfil);
    auto* que = new QGroupBox(texts::kImportWhat, body());
    auto* queLayout = new QHBoxLayout(que);
    queLayout->addWidget(cuentas_);
    queLayout->addWidget(movimientos_);
    layout->addWidget(que);
    auto* archivo = new QHBoxLayout;
    archivo->addWidget(new QLabel(texts::kImportLocation, body()));
    archivo->addWidget(ubicacion_, 1);
    archivo->addWidget(explorar_);
    layout->addLayout(archivo);
    auto* tipo = new QGroupBox(texts::kImportFileType, body());
    auto* tipoLayout = new QVBoxLayout(tipo);
    tipoLayout->addWidget(anchoFijo_);
    tipoLayout->addWidget(delimitado_);
    layout->addWidget(tipo);
    // Checked once each pair sits in its own group.
    cuentas_->setChecked(true);
    delimitado_->setChecked(true);
    for (const auto& [caption, list] : {std::pair{texts::kImportSeparator, separador_},
                                        std::pair{texts::kImportDelimiter, delimitador_},
                                        std::pair{texts::kImportDecimal, decimal_},
                                        std::pair{texts::kImportEncoding, codificacion_}}) {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(caption, body()));
        line->addWidget(list, 1);
        layout->addLayout(line);
    }
    layout->addStretch(1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(siguiente_);
    botones->addWidget(cancelar_);
    layout->addLayout(botones);
    const std::vector<QWidget*> orden = {
        perfil_,    eliminarPerfil_, cuentas_,     movimientos_, ubicacion_,    explorar_,  anchoFijo_, delimitado_,
        separador_, delimitador_, decimal_,     codificacion_, siguiente_, cancelar_};
    // Each widget is chained to the one before it, from the profile list down to Cancelar.
    for (size_t i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    connect(explorar_, &QPushButton::clicked, this, &Tfimportar1::explorar);
    // editingFinished fires when Return is pressed or the field loses focus, so a typed path is
    // scanned too.
    connect(ubicacion_, &QLineEdit::editingFinished, this, &Tfimportar1::proponerSeparador);
    connect(anchoFijo_, &QRadioButton::toggled, this, &Tfimportar1::tipoCambiado);
    connect(perfil_, &QComboBox::currentIndexChanged, this, &Tfimportar1::perfilElegido);
    connect(eliminarPerfil_, &QPushButton::clicked, this, &Tfimportar1::eliminarElegido);
    connect(siguiente_, &QPushButton::clicked, this, &Tfimportar1::siguientePaso);
    connect(cancelar_, &QPushButton::clicked, this, &QWidget::close);
    // The toggled connection was made after the checks above, so the lists' enabled state is set
    // once here.
    tipoCambiado();
}

void Tfimportar1::activated() {
    // Rereads the list so it matches what is stored now, keeping the chosen profile while it still
    // exists.
    leerPerfiles();
}

// "(Ninguno)" and the stored profiles; the one chosen stays chosen, without filling the page
// again, while it exists.
void Tfimportar1::leerPerfiles() {
    // The chosen profile is remembered by name because clearing the list loses its index.
    const QString elegido = perfil_->currentIndex() > 0 ? perfil_->currentText() : QString();
    QStringList nombres;
    // On a read failure the list stays as it was.
    if (!app_.dm().errors().guarded(
            [&] { nombres = import::profileNames(app_.dm().Quorvan()); }))
        return;
    // Signals are blocked so that refilling does not call perfilElegido and overwrite the page;
    // for that reason the delete button's state is set by hand below.
    const QSignalBlocker quieto(perfil_);
    perfil_->clear();
    perfil_->addItem(texts::kImportNoProfileChosen);
    perfil_->addItems(nombres);
    // MatchFixedString ignores case, and a vanished name gives -1, which becomes 0, "(Ninguno)".
    perfil_->setCurrentIndex(std::max(0, perfil_->findText(elegido, Qt::MatchFixedString)));
    eliminarPerfil_->setEnabled(perfil_->currentIndex() > 0);
}

void Tfimportar1::eliminarElegido() {
    if (perfil_->currentIndex() <= 0) return;
    const QString nombre = perfil_->currentText();
    if (!app_.messages().ask(texts::kImportDeleteProfileQuestion.arg(nombre))) return;
    app_.dm().errors().guarded([&] { import::deleteProfile(app_.dm().Quorvan(), nombre); });
    // Going back to "(Ninguno)" first disables the delete button through perfilElegido, leaves the
    // fields as they are and leaves leerPerfiles no name to keep. This happens even when the
    // delete failed.
    perfil_->setCurrentIndex(0);
    leerPerfiles();
}

void Tfimportar1::explorar() {
    const QString file =
        QFileDialog::getOpenFileName(this, texts::kImportCaption, ubicacion_->text());
    if (file.isEmpty()) return;
    ubicacion_->setText(file);
    proponerSeparador();
}

// The separator the file's first lines show is offered; the clerk may choose another. A
// profile chosen keeps its own.
void Tfimportar1::proponerSeparador() {
    const QString file = ubicacion_->text().trimmed();
    // A chosen profile's separator is not overridden, and a path that is not an existing file is
    // not read.
    if (perfil_->currentIndex() > 0 || !QFileInfo(file).isFile()) return;
    const QChar separador = import::detectSeparator(file);
    // detectSeparator returns one of the three listed characters or null, so a null result leaves
    // the list as it is.
    if (const int i = posicion(kSeparadores, separador); !separador.isNull() && i >= 0)
        separador_->setCurrentIndex(i);
}

// The profile's choices fill the page; "(Ninguno)" leaves them as they are.
void Tfimportar1::perfilElegido(int index) {
    eliminarPerfil_->setEnabled(index > 0);
    // Index 0 is "(Ninguno)".
    if (index <= 0) return;
    app_.dm().errors().guarded([&] {
        // Uses itemText rather than currentText so the name is the one at the index just chosen. A
        // name no longer stored returns nothing and the page stays as it is.
        const auto perfil = import::loadProfile(app_.dm().Quorvan(), perfil_->itemText(index));
        if (!perfil) return;
        const import::Format& f = perfil->format;
        (f.kind == import::Kind::Movimientos ? movimientos_ : cuentas_)->setChecked(true);
        (f.type == import::FileType::AnchoFijo ? anchoFijo_ : delimitado_)->setChecked(true);
        // Checking a radio button unchecks its pair in the same group, and anchoFijo_'s toggled
        // signal then runs tipoCambiado. A character found in none of the lists (posicion gives
        // -1) leaves that list as it is.
        for (const auto& [list, i] :
             {std::pair{separador_, posicion(kSeparadores, f.separator)},
              std::pair{delimitador_, posicion(kDelimitadores, f.delimiter)},
              std::pair{decimal_, posicion(kDecimales, f.decimalSeparator)}})
            if (i >= 0) list->setCurrentIndex(i);
        // Codes 0, 1 and 2 are the encoding list's items: detect, UTF-8 and Windows-1252.
        codificacion_->setCurrentIndex(!f.encoding                             ? 0
                                       : *f.encoding == import::Encoding::Utf8 ? 1
                                                                               : 2);
    });
}

void Tfimportar1::tipoCambiado() {
    // Separator and delimiter apply only to delimited files; the decimal and encoding lists stay
    // enabled for both types.
    separador_->setEnabled(delimitado_->isChecked());
    delimitador_->setEnabled(delimitado_->isChecked());
}

void Tfimportar1::siguientePaso() {
    const QString file = ubicacion_->text().trimmed();
    if (file.isEmpty()) {
        app_.messages().inform(texts::kImportNoFile);
        return;
    }
    if (!QFileInfo(file).isFile()) {
        app_.messages().inform(texts::kImportFileMissing);
        return;
    }
    // The choices go into the importacion record held by app_.dm() rather than being passed to the
    // next window.
    Tfdm::EleccionImportacion& eleccion = app_.dm().importacion;
    // tipo is 1 for movements and 0 for accounts; tipoArchivo is 1 for delimited and 0 for fixed
    // width, the same numbers FileType uses.
    eleccion.tipo = movimientos_->isChecked() ? 1 : 0;
    eleccion.tipoArchivo = delimitado_->isChecked() ? 1 : 0;
    eleccion.archivo = file;
    // Each list's current index picks the character at the same place in its array.
    eleccion.separador = kSeparadores[separador_->currentIndex()];
    eleccion.delimitador = kDelimitadores[delimitador_->currentIndex()];
    eleccion.decimal = kDecimales[decimal_->currentIndex()];
    eleccion.codificacion = codificacion_->currentIndex();
    // Only a chosen profile's name is passed; with "(Ninguno)" it stays empty.
    eleccion.perfil = perfil_->currentIndex() > 0 ? perfil_->currentText() : QString();
    // The second step is a child of the main window of its own.
    (new Tfimportar3(app_,
                     ChildContext{context().area, context().clientSize, searchDuration(), nullptr}))
        ->open();
}

} // namespace qv
