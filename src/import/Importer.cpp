/*
 * Imports bank accounts or bank movements from a delimited or fixed-width text file, with one Run
 * object per call. check() loads the lookup data (accounts, banks, lock date), reads every record,
 * validates it into the positional parameters of an import procedure and returns counts, refusals
 * and a preview. store() first repeats that whole check; unless the file as a whole was refused or
 * the run cancelled, it reads the file again and executes one procedure call per accepted line,
 * committing a transaction every kBatchLines lines. Fields are located by data name through the
 * column mapping, and every refusal of the storing pass is also written to a log file.
 */
#include "import/Importer.h"

#include "data/DocumentKinds.h"
#include "import/TextReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>

namespace qv::import {

namespace {

// Cap used by parseAmount; with at most two decimals the scaled units stay below 10^15, far inside
// int64.
constexpr int kMaxWholeDigits = 13;

// The candidate separators and the name a refusal gives each.
const std::vector<std::pair<QChar, QString>>& separators() {
    // The order matters in check(): when the chosen separator is missing, the first candidate
    // found on every line is the one named.
    static const std::vector<std::pair<QChar, QString>> list = {
        {u',', QStringLiteral("coma")},
        {u';', QStringLiteral("punto y coma")},
        {u'\t', QStringLiteral("tabulador")},
    };
    return list;
}

QString serverText(const fb::Error& e) {
    // A user exception raised by a procedure carries its own message, which is shown instead of
    // the general error text.
    return e.isUserException() ? e.exceptionMessage() : e.text();
}

// The checked values of one line, ready for its procedure; or the reason it is refused.
struct CheckedLine {
    // Empty when the line passed every check; params and tido are only filled in that case.
    QString refusal;
    // Positional arguments in the order of the import procedure's placeholders.
    std::vector<Value> params;
    // Set only for movements; account lines leave it at 0.
    int tido = 0;
};

// check() loads all lookup data through prepare(), and store() calls check() itself, so both
// public calls work on a freshly built Run.
class Run {
  public:
    Run(fb::Database& db, const Options& options);

    Result check();
    Result store();

  private:
    QString prepare();
    QString mappingRefusal() const;
    std::unique_ptr<RecordReader> reader() const;
    QString field(const Record& record, const QString& dato) const;
    QString typeField(const Record& record) const;
    QStringList previewValues(const Record& record) const;
    CheckedLine checkLine(const Record& record, bool lookForDuplicate);
    CheckedLine checkAccount(const Record& record);
    CheckedLine checkDocument(const Record& record, bool lookForDuplicate);
    void refuse(Result& result, const Record& record, const QString& reason);
    void log(const QString& line);

    fb::Database& db_;
    Options options_;
    FileScan scan_;
    QChar decimal_;
    // Keys are upper-cased, so field() must be given upper-case data names, as every caller here
    // does.
    std::map<QString, MappingRow> byDato_;
    QStringList previewColumns_;
    std::vector<QString> previewData_; // the data of the preview's columns after the type
    // Indexed by column - 1; filled by prepare() only for fixed-width files.
    std::vector<std::pair<int, int>> fixedColumns_; // per column from 1: start, width
    QHash<QString, int> accounts_;                  // CUBA_CODCTA to CUBA_COD
    QSet<int64_t> banks_;
    QString lockDate_; // YYYYMMDD, empty: no lock
    // Read transaction opened in prepare(); the duplicate and ledger statements are prepared
    // lazily on it.
    std::unique_ptr<fb::Transaction> lookup_;
    std::unique_ptr<fb::Statement> duplicate_;
    std::unique_ptr<fb::Statement> ledger_;
    std::unique_ptr<QFile> log_;
};

Run::Run(fb::Database& db, const Options& options) : db_(db), options_(options) {
    // With no separator given, the locale's decimal point is used.
    decimal_ = options_.decimalSeparator.isNull() ? QLocale().decimalPoint().front()
                                                  : options_.decimalSeparator;
    // An empty mapping in the options means the one stored in the database for this kind.
    if (options_.mapping.empty()) options_.mapping = storedMapping(db_, options_.kind);
    // emplace keeps the first row of a repeated data name and ignores the later ones.
    for (const MappingRow& row : options_.mapping)
        byDato_.emplace(row.dato.toUpper(), row);
    std::vector<MappingRow> shown;
    // Only imported rows that have a column appear in the preview; stable_sort keeps the mapping
    // order among rows that share a column.
    std::copy_if(options_.mapping.begin(), options_.mapping.end(), std::back_inserter(shown),
                 [](const MappingRow& row) { return row.importar && row.columna > 0; });
    std::stable_sort(shown.begin(), shown.end(), [](const MappingRow& a, const MappingRow& b) {
        return a.columna < b.columna;
    });
    // The type column comes first for movements so the preview headers line up with
    // previewValues().
    if (options_.kind == Kind::Movimientos) previewColumns_ << QStringLiteral("Tipo de documento");
    for (const MappingRow& row : shown) {
        previewColumns_ << (row.descripcion.isEmpty() ? row.dato : row.descripcion);
        previewData_.push_back(row.dato.toUpper());
    }
}

QString Run::mappingRefusal() const {
    // Delimited files need no widths.
    if (options_.type != FileType::AnchoFijo) return {};
    // Movements keep their two-digit type code in column 1.
    std::map<int, int> widths;
    // Because later rows use emplace, column 1 of movements keeps width 2 even if a mapped row
    // names column 1; rows with a width of 0 or less give no width.
    if (options_.kind == Kind::Movimientos) widths[1] = 2;
    int last = 0;
    for (const MappingRow& row : options_.mapping) {
        if (row.columna <= 0) continue;
        last = std::max(last, row.columna);
        if (row.ancho > 0) widths.emplace(row.columna, row.ancho);
    }
    // Example: movements mapped to column 2 (width 10) and column 4 (width 8) give widths {1:2,
    // 2:10, 4:8}, so the refusal names column 3.
    for (int column = 1; column <= last; ++column)
        if (!widths.count(column))
            return QStringLiteral("Falta el ancho de la columna %1.").arg(column);
    return {};
}

QString Run::prepare() {
    if (QString refusal = mappingRefusal(); !refusal.isEmpty()) return refusal;
    // Offsets accumulate in column order: widths {1:2, 2:10, 3:8} give (0,2), (2,10), (12,8), so
    // entry column - 1 holds a column's slice, as the check above leaves no gap.
    if (options_.type == FileType::AnchoFijo) {
        std::map<int, int> widths;
        if (options_.kind == Kind::Movimientos) widths[1] = 2;
        for (const MappingRow& row : options_.mapping)
            if (row.columna > 0) widths.emplace(row.columna, row.ancho);
        int start = 0;
        for (const auto& [column, width] : widths) {
            fixedColumns_.emplace_back(start, width);
            start += width;
        }
    }
    scan_ = scanFile(options_.file);
    if (!scan_.refusal.isEmpty()) return scan_.refusal;
    // A forced encoding replaces the detected one; UTF-8 is accepted only when the scan also found
    // UTF-8, and a byte order mark is kept only for UTF-8.
    if (options_.encoding) {
        if (*options_.encoding == Encoding::Utf8 && scan_.encoding != Encoding::Utf8)
            return QStringLiteral("El archivo no está escrito en UTF-8.");
        scan_.encoding = *options_.encoding;
        if (scan_.encoding != Encoding::Utf8) scan_.bom = false;
    }

    // Loaded once per run, so each line is compared with the accounts present before the import,
    // not with accounts added by earlier lines of the same file.
    lookup_ = std::make_unique<fb::Transaction>(db_, fb::TransactionOptions::lookup());
    for (const auto& row :
         fb::selectAll(*lookup_, "select cuba_codcta, cuba_cod from cuentas_banco"))
        accounts_.insert(row[0].toString().trimmed(), static_cast<int>(row[1].toInt()));
    for (const auto& row : fb::selectAll(*lookup_, "select banc_cod from bancos"))
        banks_.insert(row[0].toInt());
    // Dates before this lock date are refused in checkDocument.
    lockDate_ =
        fb::selectValue(*lookup_, "select trim(conf_valor) from configuracion where conf_modulo = "
                                  "'CONTABILIDAD' and conf_categoria = 'GENERAL' and "
                                  "conf_propiedad = 'FECHA DE BLOQUEO'")
            .toString();
    static const QRegularExpression eightDigits("^[0-9]{8}$");
    if (!eightDigits.match(lockDate_).hasMatch()) lockDate_.clear(); // the server says why
    return {};
}

std::unique_ptr<RecordReader> Run::reader() const {
    // A fixed-width line is read as a single field, allowed the full length of kMaxFields fields,
    // and sliced later by field().
    if (options_.type == FileType::AnchoFijo)
        return std::make_unique<RecordReader>(options_.file, scan_, QChar(), QChar(),
                                              kMaxFields * kMaxFieldLength, 1);
    return std::make_unique<RecordReader>(options_.file, scan_, options_.separator,
                                          options_.delimiter, kMaxFieldLength, kMaxFields);
}

// An unmapped, unimported or unplaced data name yields an empty string, which the checks treat
// like a blank value.
QString Run::field(const Record& record, const QString& dato) const {
    const auto it = byDato_.find(dato);
    if (it == byDato_.end() || !it->second.importar || it->second.columna <= 0) return {};
    const int column = it->second.columna;
    if (options_.type == FileType::AnchoFijo) {
        // With slice (2,10) the value is characters 2 to 11 of the line, trimmed; a shorter line
        // yields a shorter or empty value.
        const auto [start, width] = fixedColumns_.at(column - 1);
        return record.fields.value(0).mid(start, width).trimmed();
    }
    return record.fields.value(column - 1).trimmed();
}

// Movements keep their document type in the first two characters, or the first field.
QString Run::typeField(const Record& record) const {
    // In a delimited file this is the same field a mapping at column 1 would read.
    return options_.type == FileType::AnchoFijo ? record.fields.value(0).left(2).trimmed()
                                                : record.fields.value(0).trimmed();
}

QStringList Run::previewValues(const Record& record) const {
    // Values line up with previewColumns_: the type first for movements, then one per previewData_
    // entry.
    QStringList values;
    if (options_.kind == Kind::Movimientos) values << typeField(record);
    for (const QString& dato : previewData_)
        values << field(record, dato);
    return values;
}

CheckedLine Run::checkLine(const Record& record, bool lookForDuplicate) {
    // Reader limits are refused before any data check, so such a line reports only that.
    if (record.tooManyFields)
        return {QStringLiteral("La línea tiene más de %1 campos.").arg(kMaxFields), {}, 0};
    if (record.fieldTooLong)
        return {QStringLiteral("Un campo tiene más de %1 caracteres.").arg(kMaxFieldLength), {}, 0};
    return options_.kind == Kind::Cuentas ? checkAccount(record)
                                          : checkDocument(record, lookForDuplicate);
}

QString tooLong(const QString& dato, const QString& value, int length) {
    // Length counts QString characters; an empty value passes.
    if (value.size() <= length) return {};
    return QStringLiteral("El dato %1 tiene más de %2 caracteres.").arg(dato).arg(length);
}

QString ledgerRefusal(int error, const QString& account) {
    // Translates the error column of valide_cuenta_c; -1, given when the procedure returns no row,
    // and any other unknown code fall to the generic message naming the account.
    switch (error) {
    case 0:
        return {};
    case 1:
        return QStringLiteral("La cuenta especificada no existe.");
    case 2:
        return QStringLiteral("El código de cuenta está incompleto o demasiado largo.");
    case 3:
        return QStringLiteral("La cuenta es de nivel inferior al mínimo afectable.");
    case 4:
        return QStringLiteral("La cuenta indicada tiene auxiliares definidos.");
    default:
        return QStringLiteral("Cuenta contable no válida: %1").arg(account);
    }
}

CheckedLine Run::checkAccount(const Record& record) {
    // Checks run in a fixed order and stop at the first failure, so each line reports a single
    // reason.
    CheckedLine out;
    const QString code = field(record, "CUBA_CODCTA");
    const QString bank = field(record, "BANC_COD");
    const QString number = field(record, "CUBA_NUMERO");
    const QString holder = field(record, "CUBA_TITULAR");
    const QString branch = field(record, "CUBA_SUCURSAL");
    const QString ledger = field(record, "CUBA_CTACONTA");
    const QString rate = field(record, "CUBA_GMFPOR");
    if (code.isEmpty()) return {QStringLiteral("Faltan datos: código de cuenta"), {}, 0};
    if (code.size() > 3)
        return {
            QStringLiteral("El código de cuenta %1 tiene más de 3 caracteres.").arg(code), {}, 0};
    // Only compared with accounts loaded in prepare(); two lines of one file carrying the same
    // code both pass here.
    if (accounts_.contains(code))
        return {QStringLiteral("La cuenta %1 ya existe.").arg(code), {}, 0};
    if (bank.isEmpty()) return {QStringLiteral("Faltan datos: banco"), {}, 0};
    bool numeric = false;
    const qint64 bankCode = bank.toLongLong(&numeric);
    // Parsed as 64-bit first, so a code beyond int range is refused instead of wrapping;
    // 3000000000 fails the INT32_MAX bound.
    if (!numeric || bankCode < 0 || bankCode > INT32_MAX)
        return {QStringLiteral("Código de banco no numérico: %1").arg(bank), {}, 0};
    if (!banks_.contains(bankCode))
        return {QStringLiteral("Banco no encontrado: %1.").arg(bankCode), {}, 0};
    for (const auto& [dato, value, length] :
         {std::tuple{"CUBA_NUMERO", number, 20}, std::tuple{"CUBA_TITULAR", holder, 60},
          std::tuple{"CUBA_SUCURSAL", branch, 60}, std::tuple{"CUBA_CTACONTA", ledger, 20}})
        if (QString r = tooLong(dato, value, length); !r.isEmpty()) return {r, {}, 0};
    // A blank rate leaves the levy default-constructed; parseAmount's own reason is replaced by
    // the rate message.
    Decimal levy;
    if (!rate.isEmpty()) {
        QString reason;
        const auto parsed = parseAmount(rate, decimal_, reason);
        if (!parsed) return {QStringLiteral("Tasa del G.M.F. no numérica: %1").arg(rate), {}, 0};
        levy = *parsed;
    }
    if (!ledger.isEmpty()) {
        // Prepared once on the lookup transaction and reused, opened and closed for each line.
        if (!ledger_)
            ledger_ =
                std::make_unique<fb::Statement>(*lookup_, "select error from valide_cuenta_c(?)");
        ledger_->open({ledger});
        const int error = ledger_->fetch() ? static_cast<int>(ledger_->value(0).toInt()) : -1;
        ledger_->close();
        if (QString r = ledgerRefusal(error, ledger); !r.isEmpty()) return {r, {}, 0};
    }
    // Seven values, matching the placeholders of importe_cuenta_banco.
    out.params = {code, static_cast<int64_t>(bankCode), number, holder, branch, ledger, levy};
    return out;
}

CheckedLine Run::checkDocument(const Record& record, bool lookForDuplicate) {
    CheckedLine out;
    const QString type = typeField(record);
    bool numeric = false;
    const int tido = type.toInt(&numeric);
    // A non-numeric type such as "AB" fails toInt; transfers and codes isDocumentKind rejects are
    // refused the same way.
    if (!numeric || !isDocumentKind(tido) || tido == tido::kTraslado)
        return {QStringLiteral("Tipo de documento no importable: %1").arg(type), {}, 0};
    const DocumentKind& kind = documentKind(tido);
    const QString account = field(record, "CUBA_CODCTA");
    const QString prefix = field(record, "PRBA_PREF");
    const QString typedNumber = field(record, "MOBA_NUMERO");
    const QString dateText = field(record, "MOBA_FECHA");
    const QString concepto = field(record, "MOBA_CONCEPTO");
    const QString amountText = field(record, "MOBA_TOTAL");
    // Only cheques and withdrawals read beneficiary and voucher; other kinds send empty strings,
    // which pass the length limits.
    const bool payee = tido == tido::kCheque || tido == tido::kRetiro;
    const QString beneficiary = payee ? field(record, "CHEQ_BENEF") : QString();
    const QString voucher = payee ? field(record, "CHEQ_EGRESO") : QString();

    // Every blank required field is named at once, e.g. "Faltan datos: cuenta, fecha".
    QStringList missing;
    if (account.isEmpty()) missing << "cuenta";
    if (prefix.isEmpty()) missing << "prefijo";
    if (typedNumber.isEmpty()) missing << "número";
    if (dateText.isEmpty()) missing << "fecha";
    if (amountText.isEmpty()) missing << "monto";
    if (!missing.isEmpty()) return {"Faltan datos: " + missing.join(", "), {}, 0};
    // The found value is the account's CUBA_COD, which is what the procedure receives.
    const auto found = accounts_.constFind(account);
    if (found == accounts_.constEnd())
        return {QStringLiteral("Cuenta de banco no encontrada."), {}, 0};
    // The number is completed before its length check, so the kind's limit applies to the stored
    // form.
    const QString number = completeDocumentNumber(typedNumber);
    for (const auto& [dato, value, length] :
         {std::tuple{"PRBA_PREF", prefix, 4}, std::tuple{"MOBA_NUMERO", number, kind.numberLength},
          std::tuple{"MOBA_CONCEPTO", concepto, 60}, std::tuple{"CHEQ_BENEF", beneficiary, 60},
          std::tuple{"CHEQ_EGRESO", voucher, 10}})
        if (QString r = tooLong(dato, value, length); !r.isEmpty()) return {r, {}, 0};

    // Only yyyy/MM/dd with exact digit counts matches; QDate then rejects impossible days, so
    // 2024/02/30 is refused.
    static const QRegularExpression dateShape("^([0-9]{4})/([0-9]{2})/([0-9]{2})$");
    const auto m = dateShape.match(dateText);
    const QDate date =
        m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                     : QDate();
    if (!date.isValid()) return {QStringLiteral("Fecha inválida: %1").arg(dateText), {}, 0};
    // Both sides are eight-digit yyyyMMdd strings, so text order equals date order; a lock of
    // 20240131 refuses 20240130 but accepts 20240131 itself.
    if (!lockDate_.isEmpty() && date.toString("yyyyMMdd") < lockDate_)
        return {QStringLiteral("La compañía esta bloqueada a: %1/%2/%3")
                    .arg(lockDate_.left(4), lockDate_.mid(4, 2), lockDate_.mid(6, 2)),
                {},
                0};
    QString reason;
    // parseAmount's reason is returned as it stands.
    const auto amount = parseAmount(amountText, decimal_, reason);
    if (!amount) return {reason, {}, 0};
    if (amount->isNegative())
        return {QStringLiteral("El monto no puede ser negativo: %1").arg(amountText), {}, 0};
    if (amount->isZero()) return {QStringLiteral("No puede grabar un documento en cero."), {}, 0};

    // Only the check pass queries for duplicates; store passes false, and lines of one file are
    // never compared with each other here.
    if (lookForDuplicate) {
        if (!duplicate_)
            duplicate_ = std::make_unique<fb::Statement>(
                *lookup_, "select importe_documento_existe(?, ?, ?, ?) from rdb$database");
        duplicate_->open({tido, *found, prefix, number});
        // A missing row counts as not registered; only a returned 1 refuses.
        const bool exists = duplicate_->fetch() && duplicate_->value(0).toInt() == 1;
        duplicate_->close();
        if (exists) return {QStringLiteral("Documento ya registrado."), {}, 0};
    }
    out.tido = tido;
    // Ten values, matching the placeholders of importe_documento, with the importing user last.
    out.params = {tido,     *found,  prefix,      number,  date,
                  concepto, *amount, beneficiary, voucher, options_.user};
    return out;
}

void Run::refuse(Result& result, const Record& record, const QString& reason) {
    // Every refusal is counted, but only the first kListedRefusals keep their details; the log,
    // once open, receives all of them.
    ++result.refusedCount;
    if (result.refused.size() < static_cast<size_t>(kListedRefusals))
        result.refused.push_back({record.line, reason, record.text, previewValues(record)});
    log(QStringLiteral("Línea %1: %2\t%3").arg(record.line).arg(reason, record.text));
}

void Run::log(const QString& line) {
    // Does nothing until store() opens the file, so the check pass run inside store() writes
    // nothing; the flush after each line keeps the log complete up to a failure.
    if (!log_) return;
    log_->write((line + "\n").toUtf8());
    log_->flush();
}

Result Run::check() {
    Result result;
    // A setup refusal returns before any line is read.
    result.fileRefusal = prepare();
    if (!result.fileRefusal.isEmpty()) return result;
    result.previewColumns = previewColumns_;
    const auto in = reader();
    // Lines where each candidate separator appears, for a file split by another one.
    std::vector<int64_t> linesWith(separators().size(), 0);
    Record record;
    while (in->next(record)) {
        ++result.lines;
        // A line counts for a candidate if the character appears anywhere in its raw text.
        for (size_t i = 0; i < separators().size(); ++i)
            if (record.text.contains(separators()[i].first)) ++linesWith[i];
        const CheckedLine line = checkLine(record, true);
        if (line.refusal.isEmpty())
            ++result.accepted;
        else
            refuse(result, record, line.refusal);
        // The preview takes the first kPreviewLines lines, refused or not, with their reasons.
        if (result.preview.size() < static_cast<size_t>(kPreviewLines))
            result.preview.push_back(
                {record.line, line.refusal, record.text, previewValues(record)});
        // Cancellation is only looked at every kBatchLines lines, and a cancelled result carries
        // partial counts.
        if (options_.cancel && options_.cancel->load() && result.lines % kBatchLines == 0) {
            result.cancelled = true;
            return result;
        }
    }
    // A reader error found during the loop takes precedence over the line results.
    if (!in->refusal().isEmpty()) {
        result.fileRefusal = in->refusal();
        return result;
    }
    if (result.lines == 0) {
        result.fileRefusal = QStringLiteral("El archivo está vacío.");
        return result;
    }
    // Example: with ',' chosen but no line containing a comma while every line holds ';', the file
    // is refused as seeming to use "punto y coma".
    if (options_.type == FileType::Delimitado) {
        const auto& list = separators();
        const auto chosen = std::find_if(
            list.begin(), list.end(), [&](const auto& s) { return s.first == options_.separator; });
        if (chosen == list.end() || linesWith[chosen - list.begin()] == 0)
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].first != options_.separator && linesWith[i] == result.lines) {
                    result.fileRefusal = "El archivo no usa el separador elegido; parece usar " +
                                         list[i].second + ".";
                    return result;
                }
    }
    return result;
}

Result Run::store() {
    const QString appDir = options_.applicationDirectory;
    // The log folder sits under the application directory, or the current one when none is given,
    // and is created if missing.
    const QString folder =
        QDir(appDir.isEmpty() ? QDir::currentPath() : appDir).filePath("importaciones");
    QDir().mkpath(folder);
    // The full check runs before the log is opened, so its refusals go unlogged and its counts are
    // discarded; only a file refusal or cancellation from it stops the store.
    Result checked = check();
    Result result;
    // The log is named after the file plus a yyyyMMdd-hhmmss timestamp, appended to if it already
    // exists.
    result.logPath =
        QDir(folder).filePath(QFileInfo(options_.file).fileName() + "-" +
                              QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss") + ".txt");
    log_ = std::make_unique<QFile>(result.logPath);
    log_->open(QIODevice::WriteOnly | QIODevice::Append);
    log(QStringLiteral("Importación de %1 (%2) por %3, %4")
            .arg(options_.file,
                 options_.kind == Kind::Cuentas ? QStringLiteral("cuentas")
                                                : QStringLiteral("movimientos"),
                 options_.user, QDateTime::currentDateTime().toString("yyyy/MM/dd hh:mm:ss")));
    // Nothing has been stored at this point; only the line count of the check is passed on.
    if (!checked.fileRefusal.isEmpty() || checked.cancelled) {
        result.fileRefusal = checked.fileRefusal;
        result.cancelled = checked.cancelled;
        result.lines = checked.lines;
        log(result.cancelled ? QStringLiteral("Cancelada: nada grabado.")
                             : "Archivo rechazado, nada grabado: " + result.fileRefusal);
        return result;
    }
    // The check's read transaction is committed and replaced, and its statements are dropped, so
    // checkAccount prepares ledger_ again on the new one.
    lookup_->commit();
    lookup_ = std::make_unique<fb::Transaction>(db_, fb::TransactionOptions::lookup());
    duplicate_.reset();
    ledger_.reset();

    // The placeholder counts match the seven account values and ten movement values built by the
    // checks.
    const QString call =
        options_.kind == Kind::Cuentas
            ? QStringLiteral("execute procedure importe_cuenta_banco(?, ?, ?, ?, ?, ?, ?)")
            : QStringLiteral("execute procedure importe_documento(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const auto in = reader();
    std::unique_ptr<fb::Transaction> batch;
    std::unique_ptr<fb::Statement> statement;
    int inBatch = 0;
    int reported = 0;
    int64_t lastLine = 0;
    // The statement is closed before its transaction commits; inBatch counts read lines, refused
    // ones included, so a batch of refusals still logs the running total.
    const auto commit = [&] {
        statement.reset();
        if (batch) batch->commit();
        batch.reset();
        if (inBatch > 0)
            log(QStringLiteral("Grabado hasta la línea %1: %2 líneas grabadas.")
                    .arg(lastLine)
                    .arg(result.accepted));
        inBatch = 0;
    };
    Record record;
    while (in->next(record)) {
        ++result.lines;
        lastLine = record.line;
        const CheckedLine line = checkLine(record, false);
        if (!line.refusal.isEmpty()) {
            refuse(result, record, line.refusal);
        } else {
            // A batch transaction opens only with its first accepted line, so a batch of refusals
            // commits nothing.
            if (!batch) {
                batch = std::make_unique<fb::Transaction>(db_);
                statement = std::make_unique<fb::Statement>(*batch, call);
            }
            try {
                statement->execute(line.params);
                ++result.accepted;
            } catch (const fb::Error& e) {
                // The call is one statement: the server undid the line alone.
                refuse(result, record, serverText(e));
            }
        }
        // A commit follows every kBatchLines read lines, and cancellation is only honoured right
        // after one, so every line before the stop is stored and none after.
        if (++inBatch == kBatchLines) {
            commit();
            if (options_.cancel && options_.cancel->load()) {
                result.cancelled = true;
                log(QStringLiteral("Cancelada después de la línea %1.").arg(lastLine));
                break;
            }
        }
        // size > 0 guards the division; 3500 of 10000 bytes gives 35, and later lines still at 35
        // send nothing, so the callback only sees rising percentages.
        if (options_.progress && scan_.size > 0) {
            const int percent = static_cast<int>(in->bytesRead() * 100 / scan_.size);
            if (percent > reported) {
                reported = percent;
                options_.progress(percent, record.line);
            }
        }
    }
    // Commits the last partial batch; after a cancel the lambda finds nothing open and logs
    // nothing.
    commit();
    log(QStringLiteral("Líneas leídas: %1. Grabadas: %2. Rechazadas: %3.")
            .arg(result.lines)
            .arg(result.accepted)
            .arg(result.refusedCount));
    return result;
}

} // namespace

// Reads the mapping stored for a kind, every row marked imported, with the field name standing in
// for a missing description; rows come by column descending, so for a repeated data name the row
// with the highest column is the one byDato_ keeps.
std::vector<MappingRow> storedMapping(fb::Database& company, Kind kind) {
    fb::Transaction tra(company, fb::TransactionOptions::lookup());
    std::vector<MappingRow> rows;
    for (const auto& row :
         fb::selectAll(tra,
                       "select i.imin_dato, coalesce(n.descripcion, i.imin_dato), i.imin_columna, "
                       "i.imin_ancho from importacion_inventario i left join nombres_campos n on "
                       "n.nombre = i.imin_dato where i.imin_tipo = ? order by i.imin_columna desc",
                       {static_cast<int>(kind)}))
        rows.push_back({row[0].toString().trimmed(), row[1].toString().trimmed(),
                        static_cast<int>(row[2].toInt()), static_cast<int>(row[3].toInt()), true});
    return rows;
}

// Parses a plain decimal with the given separator into a two-decimal Decimal: with ',' the text
// "12,5" gives units 125 with one decimal, scaled to 1250, i.e. 12.50.
std::optional<Decimal> parseAmount(const QString& text, QChar decimalSeparator, QString& reason) {
    const QString t = text.trimmed();
    const QChar other = decimalSeparator == u',' ? u'.' : u',';
    // The other separator anywhere is taken as grouping: with ',' as decimal, "1.234,50" is
    // refused.
    if (t.contains(other)) {
        reason = QStringLiteral("Monto con separador de miles: %1").arg(text);
        return std::nullopt;
    }
    qsizetype i = 0;
    // Only a leading minus is accepted; a '+' fails the digit test.
    const bool negative = t.startsWith(u'-');
    if (negative) ++i;
    int64_t units = 0;
    int whole = 0;
    int decimals = -1; // -1: no separator yet
    bool digits = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // Only the first separator starts the decimals; a second one falls to the digit test and
        // makes the text invalid.
        if (c == decimalSeparator && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < u'0' || c > u'9') {
            reason = QStringLiteral("Monto inválido: %1").arg(text);
            return std::nullopt;
        }
        digits = true;
        if (decimals >= 0) {
            if (++decimals > 2) {
                reason = QStringLiteral("Monto con más de dos decimales: %1").arg(text);
                return std::nullopt;
            }
        } else if (units > 0 || c != u'0') {
            if (++whole > kMaxWholeDigits) {
                reason = QStringLiteral("Monto con más de %1 cifras enteras: %2")
                             .arg(kMaxWholeDigits)
                             .arg(text);
                return std::nullopt;
            }
        }
        // The limits above are tested before this step, so units never exceed 15 digits.
        units = units * 10 + (c.unicode() - u'0');
    }
    // Text such as "-" or "," alone has no digits and is refused.
    if (!digits) {
        reason = QStringLiteral("Monto inválido: %1").arg(text);
        return std::nullopt;
    }
    // Pads to two decimals: "7" gives 700 and "5," gives 500.
    for (int d = std::max(decimals, 0); d < 2; ++d)
        units *= 10;
    const Decimal value = Decimal::fromScaled(units, 2);
    return negative ? -value : value;
}

Result check(fb::Database& company, const Options& options) {
    // Each call builds a new Run, so nothing from an earlier check carries over.
    return Run(company, options).check();
}

Result store(fb::Database& company, const Options& options) {
    // A new Run, so store repeats the check with the mapping and lookup data read again.
    return Run(company, options).store();
}

} // namespace qv::import
