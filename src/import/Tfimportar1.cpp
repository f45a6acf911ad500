#include "import/Tfimportar1.h"

#include "import/TextReader.h"
#include "import/Texts.h"
#include "import/Tfimportar3.h"
#include "shell/AppContext.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace qv {

namespace {
// The separators of the list, in its order.
constexpr QChar kSeparadores[] = {u',', u';', u'\t'};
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
      siguiente_(new QPushButton(texts::kImportNext, body())),
      cancelar_(new QPushButton(texts::kImportCancel, body())) {
    setWindowTitle(texts::kImportCaption);
    separador_->addItems({QStringLiteral("Coma (,)"), QStringLiteral("Punto y coma (;)"),
                          QStringLiteral("Tabulador")});
    delimitador_->addItems({QStringLiteral("Ninguno"), QStringLiteral("Comillas (\")"),
                            QStringLiteral("Comilla simple (')")});

    auto* layout = new QVBoxLayout(body());
    layout->addWidget(new QLabel(texts::kImportStep1, body()));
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
                                        std::pair{texts::kImportDelimiter, delimitador_}}) {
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
    const std::vector<QWidget*> orden = {cuentas_,   movimientos_, ubicacion_, explorar_,
                                         anchoFijo_, delimitado_,  separador_, delimitador_,
                                         siguiente_, cancelar_};
    for (size_t i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    connect(explorar_, &QPushButton::clicked, this, &Tfimportar1::explorar);
    connect(ubicacion_, &QLineEdit::editingFinished, this, &Tfimportar1::proponerSeparador);
    connect(anchoFijo_, &QRadioButton::toggled, this, &Tfimportar1::tipoCambiado);
    connect(siguiente_, &QPushButton::clicked, this, &Tfimportar1::siguientePaso);
    connect(cancelar_, &QPushButton::clicked, this, &QWidget::close);
    tipoCambiado();
}

void Tfimportar1::explorar() {
    const QString file =
        QFileDialog::getOpenFileName(this, texts::kImportCaption, ubicacion_->text());
    if (file.isEmpty()) return;
    ubicacion_->setText(file);
    proponerSeparador();
}

// The separator the file's first lines show is offered; the clerk may choose another.
void Tfimportar1::proponerSeparador() {
    const QString file = ubicacion_->text().trimmed();
    if (!QFileInfo(file).isFile()) return;
    const QChar separador = import::detectSeparator(file);
    const auto* found = std::find(std::begin(kSeparadores), std::end(kSeparadores), separador);
    if (!separador.isNull() && found != std::end(kSeparadores))
        separador_->setCurrentIndex(static_cast<int>(found - std::begin(kSeparadores)));
}

void Tfimportar1::tipoCambiado() {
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
    Tfdm::EleccionImportacion& eleccion = app_.dm().importacion;
    eleccion.tipo = movimientos_->isChecked() ? 1 : 0;
    eleccion.tipoArchivo = delimitado_->isChecked() ? 1 : 0;
    eleccion.archivo = file;
    static const QChar delimitadores[] = {QChar(), u'"', u'\''};
    eleccion.separador = kSeparadores[separador_->currentIndex()];
    eleccion.delimitador = delimitadores[delimitador_->currentIndex()];
    // The second step is a child of the main window of its own.
    (new Tfimportar3(app_,
                     ChildContext{context().area, context().clientSize, searchDuration(), nullptr}))
        ->open();
}

} // namespace qv
