/*
 * Prints one document of a given kind. The constructor reads everything the print needs, except
 * that some kinds read the document rows only at print time; imprimir then loads the format, may
 * ask for output options, draws and delivers. The kind's PrintMember decides when the document is
 * read, how it is drawn (simple, sectioned or transfer), which columns give prefix and number, and
 * whether the slot is emptied. Values reach the format printer through lookups: headerValue
 * answers header keys from the session, the audit, the company, the branch and the first document
 * row, and keyValue answers per-row keys for detail and posting lines.
 */
#include "printing/Tfimprimedocumento.h"

#include "data/NumeroLetras.h"
#include "data/PrinterMap.h"
#include "data/Tfdmbnc.h"
#include "platform/ChildWindow.h"
#include "platform/DataSet.h"
#include "platform/Firebird.h"
#include "platform/SqlText.h"
#include "printing/Texts.h"
#include "reports/TdtSetupForm.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

const QString kPreviewKey = QStringLiteral("PREVISUALIZAR IMPRESION DE DOCUMENTOS");
const QString kAnnulledMark = QStringLiteral("anulado.bmp");
// These are the minimum width and height. The constructor enlarges them when the layout needs
// more.
constexpr int kWidth = 246;
constexpr int kHeight = 176;

// Records are keyed by upper-case column name, so the name is upper-cased before the lookup. A
// missing column gives a null Value instead of an error.
Value field(const Tfimprimedocumento::Record& row, const QString& column) {
    const auto it = row.find(column.toUpper());
    return it == row.end() ? Value() : it->second;
}

} // namespace

Tfimprimedocumento::Tfimprimedocumento(AppContext& app, int tido, QWidget* parent)
    : QDialog(parent), app_(app), member_(printMember(tido)) {
    setObjectName(member_.className);
    setWindowTitle(member_.caption);
    label_ = new QLabel(texts::kPrintReady, this);
    print_ = new QPushButton(texts::kPrintButton, this);
    cancel_ = new QPushButton(texts::kPrintCancel, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    layout->addWidget(label_, 1);
    layout->addLayout(buttons);
    // The label and the buttons are read whole: the window grows where its fonts need it.
    setFixedSize(QSize(kWidth, kHeight).expandedTo(layout->totalMinimumSize()));
    connect(print_, &QPushButton::clicked, this, &Tfimprimedocumento::imprimir);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    if (parent) {
        // Centred over the main window's client area less 120 on both sides.
        const QSize client = parent->size() - QSize(Placement::kBankMargin, Placement::kTopMargin);
        move(parent->mapToGlobal(QPoint(halfUp(client.width() - width() - Placement::kBankMargin),
                                        halfUp(client.height() - height() - Placement::kTopMargin))));
    }
    // The default output passes a runner that shows any dialog deliver needs modally through
    // app_.modal(). Replacing output skips that delivery.
    output = [this](const PageDocument& doc, const OutputOptions& options) {
        deliver(doc, options, [this](QDialog& dialog) { return app_.modal().run(dialog); });
    };

    // Creation steps.
    Tfdm& dm = app_.dm();
    // The slot is read before it may be emptied, and id_ keeps its raw text for imprimir's audit
    // query.
    id_ = app_.dmbnc().slot(tido);
    if (member_.emptiesSlot) app_.dmbnc().setSlot(tido, QString());
    // The slot holds an identifier; anything else names no document.
    bool isNumber = false;
    // A slot that is not a whole number, such as "" or "abc", becomes "0", so the queries run with
    // id 0.
    const qint64 id = id_.trimmed().toLongLong(&isNumber);
    const QString idText = QString::number(isNumber ? id : 0);
    const auto flag = read(member_.annulledSql.arg(idText), "CAnulado");
    // The document counts as annulled only when the first column of the first row is exactly "S".
    // An empty result leaves it false.
    anulado_ = !flag.empty() && flag.front().begin()->second.toString() == QLatin1String("S");
    posting_ = read(QStringLiteral("select * from impr_contabilizacion(%1, %2)").arg(tido).arg(idText),
                    "CContabilizacion");
    const auto company = read(QStringLiteral("select com_nombre, comp_nit, comp_dir, comp_tels, "
                                             "comp_encabezado, comp_logo from compania "
                                             "where comp_cod = %1")
                                  .arg(quoted(dm.args.company)),
                              "CCompania", true);
    if (!company.empty()) company_ = company.front();
    // With no current branch, branch_ stays empty, and commonValue then takes name, address and
    // phones from the company.
    if (dm.sucursalActual != 0) {
        const auto branch = read(QStringLiteral("select sucu_nombre, sucu_direccion, sucu_telefonos "
                                                "from sucursales where sucu_id = %1")
                                     .arg(dm.sucursalActual),
                                 "CSucursal");
        if (!branch.empty()) branch_ = branch.front();
    }
    // Kinds that read AtPrint leave document_ empty here; imprimir reads it instead.
    if (member_.reading == PrintMember::Reading::AtCreation) readDocument();
}

Tfimprimedocumento::~Tfimprimedocumento() = default;

void Tfimprimedocumento::imprime(AppContext& app, int tido, QWidget* parent) {
    try {
        // The constructor throws database errors, so building the window inside the try sends them
        // to the error service. The window is destroyed when it leaves the scope.
        Tfimprimedocumento window(app, tido, parent);
        app.dm().modal().run(window);
    } catch (const std::exception& e) {
        app.dm().errors().ENoManejada(e);
    }
}

std::vector<Tfimprimedocumento::Record> Tfimprimedocumento::read(const QString& sql,
                                                                 const QString& name, bool general) {
    // Each query uses its own temporary data set. The rows are copied into Records, so the results
    // outlive it.
    DataSet ds(this, name);
    ds.setDatabase(general ? app_.dm().ConGeneral() : app_.dm().Quorvan());
    ds.setCommandText(sql);
    app_.dm().errors().ConfigurarProviders(this);
    ds.open();
    ds.fetchAll();
    std::vector<Record> rows;
    for (ds.first(); !ds.eof(); ds.next()) {
        Record row;
        for (int i = 0; i < ds.fieldCount(); ++i) row[ds.fieldDef(i).name.toUpper()] = ds.value(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

void Tfimprimedocumento::readDocument() {
    bool isNumber = false;
    const qint64 id = id_.trimmed().toLongLong(&isNumber);
    // A slot that is not numeric runs documentSql with 0, as in the constructor.
    document_ = read(member_.documentSql.arg(isNumber ? id : 0), "CDocumento");
}

QString Tfimprimedocumento::auditValue(const QString& column) const {
    const auto it = audit_.find(column);
    return it == audit_.end() ? QString() : it->second;
}

// Answers keys that are the same for every kind. The audit keys give nullopt when no audit value
// was read, so headerValue then looks for them among the kind's own header keys.
std::optional<PrintValue> Tfimprimedocumento::commonValue(const QString& key) const {
    const Tfdm& dm = app_.dm();
    const auto text = [](const Value& v) { return PrintValue{v, PrintValue::As::Text}; };
    // When a branch was read, its column is used even if that column is null. The company column
    // is used only when there is no branch.
    const auto fromBranch = [&](const char* branchColumn, const char* companyColumn) {
        return text(branch_ ? field(*branch_, branchColumn) : field(company_, companyColumn));
    };
    if (key == QLatin1String("NOMBRE USUARIO")) return text(dm.nombreUsuario);
    if (key == QLatin1String("CODIGO USUARIO")) return text(dm.usuarioActual);
    if (key == QLatin1String("HORA REGISTRO") || key == QLatin1String("USUARIO REGISTRO")) {
        const QString value = auditValue(key == QLatin1String("HORA REGISTRO") ? "AUDI_HORA" : "AUDI_USUARIO");
        if (value.isEmpty()) return std::nullopt;
        return text(value);
    }
    if (key == QLatin1String("NOMBRE COMPANIA")) return fromBranch("SUCU_NOMBRE", "COM_NOMBRE");
    if (key == QLatin1String("DIR COMPANIA")) return fromBranch("SUCU_DIRECCION", "COMP_DIR");
    if (key == QLatin1String("TELS COMPANIA")) return fromBranch("SUCU_TELEFONOS", "COMP_TELS");
    if (key == QLatin1String("NIT COMPANIA")) return text(field(company_, "COMP_NIT"));
    if (key == QLatin1String("ENCABEZA COMPANIA")) return text(field(company_, "COMP_ENCABEZADO"));
    return std::nullopt;
}

// Returns the value of the first key with that name whose source is Column. Keys of other sources
// never match in a row. The function is static so the row lookups can hold a copy of the keys.
std::optional<PrintValue> Tfimprimedocumento::keyValue(const std::vector<PrintKey>& keys,
                                                       const Record& row, const QString& key) {
    for (const PrintKey& k : keys)
        if (k.key == key && k.source == PrintKey::Source::Column)
            return PrintValue{field(row, k.column), k.as};
    return std::nullopt;
}

std::optional<PrintValue> Tfimprimedocumento::headerValue(const QString& key) const {
    if (auto common = commonValue(key)) return common;
    static const Record empty;
    // With no document rows every column lookup answers null.
    const Record& row = document_.empty() ? empty : document_.front();
    for (const PrintKey& k : member_.header) {
        if (k.key != key) continue;
        switch (k.source) {
        case PrintKey::Source::Column: return PrintValue{field(row, k.column), k.as};
        case PrintKey::Source::Words:
            return PrintValue{numero_a_letras(app_.dm(), field(row, k.column).toDecimal()), k.as, true};
        case PrintKey::Source::RowsTotal: {
            // Sums the column over every document row; for example, rows with 100 and 250.5 give
            // 350.5.
            Decimal total;
            for (const Record& r : document_) total += field(r, k.column).toDecimal();
            return PrintValue{total, k.as};
        }
        }
    }
    return std::nullopt;
}

QStringList Tfimprimedocumento::draw(PageCanvas& canvas, const PrintFormat& format) {
    FormatPrinter printer(canvas, format);
    // The annulled mark is loaded from the application directory and drawn only for annulled
    // documents.
    if (anulado_)
        printer.setAnnulledMark(QImage(QDir(app_.dm().diraplicacion()).filePath(kAnnulledMark)),
                                kAnnulledMark);
    const ValueLookup header = [this](const QString& key) { return headerValue(key); };
    std::vector<PrintKey> keys;
    // The account and third-party name columns take part only when the kind's postingNames is set.
    for (const PrintKey& k : postingKeys())
        if (member_.postingNames || (k.column != "NOMCUENTA" && k.column != "NOMTERC")) keys.push_back(k);
    std::vector<ValueLookup> posting;
    for (const Record& r : posting_)
        posting.push_back([keys, &r](const QString& key) { return keyValue(keys, r, key); });
    switch (member_.drawing) {
    case PrintMember::Drawing::Simple:
        if (member_.logo) printer.printLogo(QImage::fromData(field(company_, "COMP_LOGO").toBytes()));
        printer.printSimple(header, posting);
        break;
    case PrintMember::Drawing::Sectioned: {
        std::vector<ValueLookup> detail;
        for (const Record& r : document_)
            detail.push_back([this, &r](const QString& key) { return keyValue(member_.detail, r, key); });
        printer.printSectioned(header, detail, posting);
        break;
    }
    case PrintMember::Drawing::Transfer: printer.printTransfer(header, posting); break;
    }
    // Returns the keys of values that did not fit their space in the format.
    return printer.overflows();
}

void Tfimprimedocumento::imprimir() {
    Tfdm& dm = app_.dm();
    try {
        // AtPrint kinds re-read on each call, so every print uses the rows as they are at that
        // moment.
        if (member_.reading == PrintMember::Reading::AtPrint) readDocument();
        static const Record empty;
        const Record& row = document_.empty() ? empty : document_.front();
        // The prefix of the first row selects the format; with no rows it is empty.
        const QString prefijo = field(row, member_.prefixColumn).toString();
        std::optional<PrintFormat> format;
        {
            fb::Transaction tra(dm.Quorvan());
            // The transaction lives only for the format load and ends before any dialog opens.
            format = PrintFormat::load(tra, member_.tido, prefijo);
        }
        if (!format) {
            dm.messages().inform(texts::kNoPrintFormat);
            return finish();
        }
        // Preview is on only when the configuration value is exactly "SI".
        const bool preview = dm.configuracion("GENERAL", "GENERAL", kPreviewKey) == QLatin1String("SI");
        OutputOptions options;
        if (preview) {
            const auto chosen = TdtSetupForm::ejecuta(dm.modal(), QString(),
                                                      OutputOptions::Destination::Printer, {}, this);
            // Cancelling the options window ends the same way as a print, through finish.
            if (!chosen) return finish();
            options = *chosen;
        }

        PageCanvas canvas;
        if (preview) {
            // In preview, the printer chosen in the options is used. Otherwise the format's
            // printer is mapped to a local name, and an empty mapping keeps the canvas's default
            // printer.
            canvas.selectPrinter(options.printer);
        } else if (!format->impresora.isEmpty()) {
            const QString local = nombre_impresora(dm, format->impresora);
            if (!local.isEmpty()) canvas.selectPrinter(local);
        }
        // The paper size is set only when the format gives both width and height.
        if (format->papelAncho && format->papelAlto)
            canvas.setPaperInches(*format->papelAncho, *format->papelAlto);
        // The job title is the kind's title followed by prefix and number.
        canvas.setTitle(member_.jobTitle + prefijo + field(row, member_.numberColumn).toString());

        // Audit values are cleared so a reprint never shows those of an earlier print.
        audit_.clear();
        for (const QString& column : {QStringLiteral("AUDI_HORA"), QStringLiteral("AUDI_USUARIO")}) {
            // Each column is read separately from the audit rows of the document's insert ('I').
            // Ordering by audi_id desc puts the newest first, and only that first row is kept.
            const auto rows = read(QStringLiteral("select %1 from auditoria where tido_cod = %2 and "
                                                  "audi_oper = 'I' and audi_iddoc = %3 order by audi_id desc")
                                       .arg(column.toLower())
                                       .arg(member_.tido)
                                       .arg(id_.trimmed().toLongLong()),
                                   "CAuditoria");
            if (!rows.empty()) audit_[column] = rows.front().begin()->second.toString();
        }

        const QStringList overflows = draw(canvas, *format);
        // The drawn page is kept in last_ before delivery so it can be inspected afterwards.
        last_ = canvas.document();
        output(*last_, options);
        // The overflowing keys are reported after delivery, joined by ", ", inside kDoesNotFit.
        if (!overflows.isEmpty()) dm.messages().inform(texts::kDoesNotFit.arg(overflows.join(", ")));
    } catch (const std::exception& e) {
        dm.errors().ENoManejada(e);
    }
    // finish also runs after an error.
    finish();
}

void Tfimprimedocumento::finish() {
    // The cheque window stays for another print; the others close after one.
    if (member_.tido != 72) accept();
}

void Tfimprimedocumento::keyPressEvent(QKeyEvent* event) {
    // F2 and Esc act only when the Bank key policy does not ignore the pressed modifiers.
    if (!ChildWindow::ignoresKeys(ChildWindow::KeyPolicy::Bank, event->modifiers())) {
        if (event->key() == Qt::Key_F2) {
            imprimir();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            reject();
            return;
        }
    }
    // Any Esc that reaches this line is swallowed so QDialog never closes on it.
    if (event->key() == Qt::Key_Escape) return; // Alt+Esc does not close
    QDialog::keyPressEvent(event);
}

} // namespace qv
