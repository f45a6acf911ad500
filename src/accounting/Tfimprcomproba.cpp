/*
 * Builds and prints one accounting voucher. The constructor reads every row that impr_comprobante
 * returns for the voucher number in app_.dmcnt().comprobanteEditar into filas_, inside a read-only
 * transaction run through the error service. It also lays out a prompt with print and exit
 * buttons. imprimir reads the company name and the paper setting, asks for the output options,
 * draws the rows with the static dibuje on a fresh PageCanvas, keeps the document in ultimo_ and
 * passes it to the replaceable output callback. The dialog is accepted when the error service's
 * guarded call reports success.
 */
#include "accounting/Tfimprcomproba.h"

#include "accounting/Texts.h"
#include "data/ReadOnly.h"
#include "data/Tfdmcnt.h"
#include "platform/Firebird.h"
#include "platform/ReportEngine.h"
#include "reports/TdtSetupForm.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// Every literal passed here is a well-formed decimal, so the parsed result is dereferenced
// directly.
Decimal pulgadas(const char* texto) {
    return *Decimal::parse(QString::fromLatin1(texto));
}

// fila.at throws std::out_of_range for a column past the row's size; the empty row in dibuje is
// sized so that every heading column exists.
QString textoDe(const Tfimprcomproba::Fila& fila, int columna) {
    return fila.at(columna).toString().trimmed();
}

// An accounting date YYYYMMDD as "yyyy/mm/dd".
QString fecha(const QString& t) {
    // For example, an eight-character text abcdefgh becomes abcd/ef/gh. Any other length,
    // including an empty text, is printed unchanged.
    return t.size() == 8 ? t.left(4) + '/' + t.mid(4, 2) + '/' + t.mid(6, 2) : t;
}

// Where each column of a line starts, in inches from the left edge.
struct Columnas {
    Decimal cuenta = pulgadas("0.5000");
    Decimal nombre = pulgadas("1.3000");
    Decimal tercero = pulgadas("3.4000");
    Decimal centro = pulgadas("4.3000");
    Decimal base = pulgadas("5.7000");    // right edge
    Decimal debito = pulgadas("6.8000");  // right edge
    Decimal credito = pulgadas("8.0000"); // right edge
};

} // namespace

Tfimprcomproba::Tfimprcomproba(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), imprimir_(new QPushButton(QStringLiteral("F2: Imprimir"), this)),
      salir_(new QPushButton(QStringLiteral("ESC: Salir"), this)) {
    setWindowTitle(texts::kVoucherPrintCaption);
    auto* layout = new QVBoxLayout(this);
    auto* aviso = new QLabel(texts::kVoucherPrintPrompt, this);
    aviso->setWordWrap(true);
    layout->addWidget(aviso, 1);
    auto* botones = new QHBoxLayout;
    botones->addWidget(imprimir_);
    botones->addWidget(salir_);
    layout->addLayout(botones);
    imprimir_->setAutoDefault(false);
    salir_->setAutoDefault(false);
    connect(imprimir_, &QPushButton::clicked, this, &Tfimprcomproba::imprimir);
    connect(salir_, &QPushButton::clicked, this, &QDialog::reject);
    // The default output runs any dialog that deliver needs modally through app_.modal(). For each
    // page it reports, it shows the printing status with that page's number; status lives only for
    // this call.
    output = [this](const PageDocument& doc, const OutputOptions& options) {
        ReportStatus status;
        deliver(
            doc, options, [this](QDialog& dialog) { return app_.modal().run(dialog); }, {},
            [&status](int page) {
                status.show(reportStatusText(reporttexts::kPrinting, page));
            });
    };

    Tfdm& dm = app_.dm();
    // The rows are read once, before the dialog is shown. If the query fails, the loop never runs,
    // filas_ stays empty, and printing then shows only a heading, zero totals and the signature
    // boxes.
    dm.errors().guarded([&] {
        fb::Transaction tra(dm.Quorvan(), readOnly());
        for (auto& row :
             fb::selectAll(tra, "select * from impr_comprobante(" +
                                    QString::number(app_.dmcnt().comprobanteEditar) + ")"))
            filas_.push_back(std::move(row));
    });
}

void Tfimprcomproba::dibuje(PageCanvas& canvas, const std::vector<Fila>& filas,
                            const QString& compania, const QString& usuario, bool carta) {
    // Both sizes are 8.5 in wide: 11 in tall for letter, 5.5 in for half a letter.
    canvas.setPaperInches(pulgadas("8.5000"), carta ? pulgadas("11.0000") : pulgadas("5.5000"));
    canvas.setTitle(reporttexts::kJobTitle);
    const Columnas col;
    const Decimal renglon = pulgadas("0.1800");
    const Decimal izquierda = pulgadas("0.5000");
    const Decimal derecha = pulgadas("8.0000");
    const Decimal firmas = pulgadas("0.9000"); // height the signature boxes take
    // fin is the lowest y that text may reach: 10.5 in on letter paper and 5.0 in on half a
    // letter.
    const Decimal fin = canvas.pageHeight() - pulgadas("0.5000");
    // vacia has one null Value for each impr_comprobante column (TipoDocAp + 1 of them), so the
    // heading can be drawn from it when there are no rows. The heading fields are taken from the
    // first row only.
    const Fila vacia(TipoDocAp + 1);
    const Fila& primera = filas.empty() ? vacia : filas.front();

    Decimal y;
    int pagina = 0;
    // The first call draws on the current page and later calls start a new one. Each call numbers
    // the page and restarts y at 0.6 in, then leaves y on the rule under the column titles:
    // 0.6+0.25+0.2+0.18+0.1+0.18+0.06 = 1.57 in.
    const auto encabezado = [&] {
        if (pagina > 0) canvas.newPage();
        ++pagina;
        y = pulgadas("0.6000");
        canvas.setFont(QStringLiteral("Arial"), 12);
        canvas.setBold(true);
        canvas.text(izquierda, y, compania);
        canvas.setBold(false);
        canvas.setFont(QStringLiteral("Arial"), 8);
        canvas.text(derecha, y, QStringLiteral("Página ") + QString::number(pagina),
                    DrawOp::Align::Right);
        y = y + pulgadas("0.2500");
        canvas.setFont(QStringLiteral("Arial"), 10);
        canvas.setBold(true);
        canvas.text(izquierda, y, textoDe(primera, NomTipo));
        canvas.text(derecha, y,
                    textoDe(primera, Tipo) + " " + textoDe(primera, Pref) + " " +
                        textoDe(primera, Numero),
                    DrawOp::Align::Right);
        canvas.setBold(false);
        y = y + pulgadas("0.2000");
        canvas.setFont(QStringLiteral("Arial"), 8);
        canvas.text(izquierda, y, QStringLiteral("Fecha: ") + fecha(textoDe(primera, Fecha)));
        canvas.text(pulgadas("2.5000"), y,
                    QStringLiteral("Referencia: ") + textoDe(primera, Refer));
        canvas.text(derecha, y, QStringLiteral("Usuario: ") + usuario, DrawOp::Align::Right);
        y = y + renglon;
        canvas.text(izquierda, y, QStringLiteral("Concepto: ") + textoDe(primera, Concepto));
        y = y + pulgadas("0.1000");
        canvas.line(izquierda, y, derecha, y);
        y = y + renglon;
        canvas.setBold(true);
        canvas.text(col.cuenta, y, QStringLiteral("Cuenta"));
        canvas.text(col.nombre, y, QStringLiteral("Nombre / Concepto"));
        canvas.text(col.tercero, y, QStringLiteral("Tercero"));
        canvas.text(col.centro, y, QStringLiteral("Centro"));
        canvas.text(col.base, y, QStringLiteral("Base"), DrawOp::Align::Right);
        canvas.text(col.debito, y, QStringLiteral("Débito"), DrawOp::Align::Right);
        canvas.text(col.credito, y, QStringLiteral("Crédito"), DrawOp::Align::Right);
        canvas.setBold(false);
        y = y + pulgadas("0.0600");
        canvas.line(izquierda, y, derecha, y);
    };

    encabezado();
    Decimal debitos, creditos;
    // A line's cell: nothing for an empty text or an amount of zero.
    const auto celda = [&canvas](Decimal x, Decimal y, const QString& texto,
                                 DrawOp::Align align = DrawOp::Align::Left) {
        if (!texto.isEmpty()) canvas.text(x, y, texto, align);
    };
    const auto monto = [](const Value& v) {
        return v.isNull() || v.toDecimal().isZero() ? QString() : v.toDecimal().formatted();
    };
    for (const Fila& f : filas) {
        // Two lines of text per voucher line; the page ends before the totals' room.
        if (y + renglon + renglon > fin - firmas) encabezado();
        y = y + renglon;
        celda(col.cuenta, y, textoDe(f, Cuenta));
        // The name is cut to 32 characters so it ends before the third-party column.
        celda(col.nombre, y, textoDe(f, NomCuenta).left(32));
        celda(col.tercero, y, textoDe(f, Nit));
        // Project and centre share one cell, and trimming keeps a missing one from leaving a stray
        // space.
        celda(col.centro, y, (textoDe(f, Proyecto) + " " + textoDe(f, Centro)).trimmed());
        celda(col.base, y, monto(f.at(Base)), DrawOp::Align::Right);
        celda(col.debito, y, monto(f.at(Debito)), DrawOp::Align::Right);
        celda(col.credito, y, monto(f.at(Credito)), DrawOp::Align::Right);
        y = y + renglon;
        // The second text line uses 7 pt, and 8 pt is restored so that the next row's first line
        // matches the heading font.
        canvas.setFont(QStringLiteral("Arial"), 7);
        celda(col.nombre, y, textoDe(f, ItConcepto).left(40));
        celda(col.tercero, y, textoDe(f, NomTercero).left(30));
        canvas.setFont(QStringLiteral("Arial"), 8);
        // The totals add every row, including those whose zero amounts were left blank.
        debitos = debitos + f.at(Debito).toDecimal();
        creditos = creditos + f.at(Credito).toDecimal();
    }
    // From y, the rule, the totals line and the boxes reach y+0.06+0.18+0.8 = y+1.04 in, which
    // lies within the y+1.08 tested here. When they do not fit, a new page with its heading holds
    // them.
    if (y + renglon + firmas > fin) encabezado();
    y = y + pulgadas("0.0600");
    canvas.line(izquierda, y, derecha, y);
    y = y + renglon;
    canvas.setBold(true);
    canvas.text(col.tercero, y, QStringLiteral("TOTALES:"));
    canvas.text(col.debito, y, debitos.formatted(), DrawOp::Align::Right);
    canvas.text(col.credito, y, creditos.formatted(), DrawOp::Align::Right);
    canvas.setBold(false);
    // Signature boxes.
    const Decimal arriba = y + pulgadas("0.2000");
    const Decimal abajo = arriba + pulgadas("0.6000");
    const QStringList cajas{QStringLiteral("Elaborado"), QStringLiteral("Revisado"),
                            QStringLiteral("Aprobado"), QStringLiteral("Contabilizado")};
    // Four boxes of 1.875 in span 7.5 in, exactly from izquierda (0.5) to derecha (8.0).
    const Decimal ancho = pulgadas("1.8750");
    Decimal x = izquierda;
    for (const QString& caja : cajas) {
        canvas.rect(x, arriba, x + ancho, abajo);
        // Each label sits 0.05 in inside the lower-left corner of its box.
        canvas.text(x + pulgadas("0.0500"), abajo - pulgadas("0.0500"), caja);
        x = x + ancho;
    }
}

void Tfimprcomproba::imprimir() {
    Tfdm& dm = app_.dm();
    const bool hecho = dm.errors().guarded([&] {
        const QString compania = dm.configuracion("GENERAL", "GENERAL", "NOMBRE COMPAÑIA");
        const bool carta = dm.configuracion("CONTABILIDAD", "COMPROBANTES",
                                            "TAMAÑO DEL PAPEL PARA IMPRIMIR COMPROBANTES CONTABLES")
                               .trimmed() == "CARTA";
        const auto opciones = TdtSetupForm::ejecuta(app_.modal(), QString(),
                                                    OutputOptions::Destination::Printer, {}, this);
        // Cancelling the options window leaves the guarded block without drawing or sending
        // anything.
        if (!opciones) return;
        PageCanvas canvas;
        // With an empty printer name, the canvas keeps its own printer.
        if (!opciones->printer.isEmpty()) canvas.selectPrinter(opciones->printer);
        dibuje(canvas, filas_, compania, dm.nombreUsuario, carta);
        // The document is kept so that ultimo() exposes the last voucher drawn.
        ultimo_ = canvas.document();
        output(ultimo_, *opciones);
    });
    if (hecho) accept();
}

void Tfimprcomproba::keyPressEvent(QKeyEvent* event) {
    // Only keys without modifiers, or from the keypad (so the keypad Enter counts), are handled
    // here. Everything else falls through to QDialog.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            imprimir();
            return;
        case Qt::Key_Escape:
            reject();
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

} // namespace qv
