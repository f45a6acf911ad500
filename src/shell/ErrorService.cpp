/*
 * Turns errors from the Firebird client and from datasets into three outputs: one logged line, a
 * status bar text and a Spanish message shown with a beep. ConfigurarProviders connects each
 * dataset's post errors to ManejarClientError and its update errors to ManejarError. ManejarError
 * logs the raw text and shows it, then takes the wording from message. message tries the trigger's
 * own user exception text first. Next it words apply refusals by server code and local refusals by
 * dataset error kind. Anything else goes to unhandledMessage, which words connection codes. Each
 * log line carries Tfdm's current user.
 */
#include "shell/ErrorService.h"

#include "platform/DataSet.h"
#include "platform/Firebird.h"
#include "platform/Registry.h"
#include "shell/Messages.h"
#include "shell/StatusBar.h"
#include "shell/Tfdm.h"
#include "shell/Texts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <firebird/Interface.h>

namespace qv {

namespace {

// Text between the first double quote and the next one.
QString firstQuoted(const QString& text) {
    const qsizetype open = text.indexOf('"');
    if (open < 0) return {};
    const qsizetype close = text.indexOf('"', open + 1);
    // A length of -1 takes the rest of the text. With no closing quote, 'a "b' gives 'b'. With no
    // quote at all the result is empty.
    return text.mid(open + 1, close < 0 ? -1 : close - open - 1);
}

// The file named by an I/O error: the quoted text that follows "for file".
QString fileOfIoError(const QString& text) {
    // Without "for file", the whole text is searched and its first quoted part is taken.
    const qsizetype at = text.indexOf("for file");
    return firstQuoted(at < 0 ? text : text.mid(at));
}

// The server's texts run over several lines; the log and panel 0 keep one line per error.
QString oneLine(const QString& text) {
    QString line = text;
    // CR LF is replaced before a lone LF, so "a\r\nb" becomes "a b" with one space, not two.
    line.replace("\r\n", " ").replace('\n', ' ');
    return line;
}

// An exception raised by our triggers and procedures already holds the clerk's message.
const fb::Error* userException(const std::exception& error) {
    const auto* fbError = dynamic_cast<const fb::Error*>(&error);
    // A user exception with an empty message is not taken here, so it falls through to the usual
    // wording.
    return fbError && fbError->isUserException() && !fbError->exceptionMessage().isEmpty()
               ? fbError
               : nullptr;
}

// The server refused because another transaction held or had just changed the same rows.
bool concurrentChange(const fb::Error* fbError) {
    return fbError && (fbError->hasCode(isc_update_conflict) || fbError->hasCode(isc_deadlock) ||
                       fbError->hasCode(isc_lock_conflict));
}

// A server refusal of an apply. The source dataset "TCheques" words its table "Cheques".
QString refusedApplyMessage(const DataSet& provider, const std::exception& error,
                            const QString& raw) {
    const auto* fbError = dynamic_cast<const fb::Error*>(&error);
    // Drops the first character of the source name: "TCheques" gives "Cheques".
    const QString table = provider.sourceName().mid(1);
    if (fbError && fbError->hasCode(isc_unique_key_violation))
        return texts::kDuplicateRecord + table;
    if (fbError && fbError->hasCode(isc_foreign_key))
        return texts::kForeignKeyPrefix + table + texts::kForeignKeySuffix;
    // Unique-key and foreign-key codes are checked before the concurrency codes. The first match
    // wins.
    if (concurrentChange(fbError)) return texts::kConcurrentChange;
    if (const auto* dsError = dynamic_cast<const DataSetError*>(&error);
        dsError && dsError->kind() == DataSetError::Kind::RecordChanged)
        return texts::kRecordChanged;
    return raw;
}

// A local post or delete refused by the dataset itself.
QString refusedPostMessage(const DataSet& dataset, const std::exception& error,
                           const QString& raw) {
    const auto* dsError = dynamic_cast<const DataSetError*>(&error);
    if (!dsError) return raw;
    QString list;
    switch (dsError->kind()) {
    case DataSetError::Kind::DetailsExist: return texts::kDeleteDetailsFirst;
    case DataSetError::Kind::RequiredField:
        // Each required field that is still empty is added by display name, followed by ", ".
        for (int i = 0; i < dataset.fieldCount(); ++i)
            if (dataset.fieldDef(i).required && dataset.fieldIsEmpty(i))
                list += dataset.displayName(i) + ", ";
        return texts::kRequiredPrefix + list + texts::kRequiredSuffix;
    case DataSetError::Kind::KeyViolation:
        // Fields are matched by their upper-cased name against indexFieldNames, and each name is
        // followed by a space.
        for (int i = 0; i < dataset.fieldCount(); ++i)
            if (dataset.indexFieldNames().contains(dataset.fieldDef(i).name.toUpper()))
                list += dataset.displayName(i) + " ";
        return texts::kSameKeyPrefix + list;
    default: return raw;
    }
}

} // namespace

QString rawText(const std::exception& error) {
    // Database and dataset errors give their own text. Any other exception gives what(), read as
    // UTF-8.
    if (const auto* fbError = dynamic_cast<const fb::Error*>(&error)) return fbError->text();
    if (const auto* dsError = dynamic_cast<const DataSetError*>(&error)) return dsError->text();
    return QString::fromUtf8(error.what());
}

ErrorService::ErrorService(Tfdm& dm) : dm_(dm) {}

void ErrorService::ConfigurarProviders(QObject* root) {
    // findChildren searches at any depth but leaves out the root itself, so a root that is a
    // dataset is put first.
    QList<DataSet*> datasets = root->findChildren<DataSet*>();
    if (auto* self = qobject_cast<DataSet*>(root)) datasets.prepend(self);
    for (DataSet* ds : datasets) {
        // Only a dataset with no database gets Tfdm's Quorvan connection. A dataset that already
        // has one keeps it.
        if (!ds->database()) ds->setDatabase(dm_.Quorvan());
        ds->packetRecords = 1000;
        ds->beforeFetch = [this] { dm_.status().mostrar_mensaje(); };
        ds->afterFetch = [this] { dm_.status().quitar_mensaje(); };
        ds->onPostError = [this](DataSet& d, const std::exception& e) {
            ManejarClientError(d, e);
        };
        ds->onUpdateError = [this](DataSet& d, const std::exception& e) {
            ManejarError(&d, &d, e);
        };
        ds->displayNameLookup = [this](const QString& name) { return dm_.nombre_campo(name); };
    }
}

QString ErrorService::unhandledMessage(const std::exception& error) {
    // The codes are tried in this order. A Firebird error that matches none of them gets the
    // generic prefix, the same as any other exception.
    if (const auto* own = userException(error)) return own->exceptionMessage();
    const QString raw = rawText(error);
    const auto* fbError = dynamic_cast<const fb::Error*>(&error);
    if (!fbError) return texts::kUnhandledPrefix + raw;
    if (fbError->hasCode(isc_login)) return texts::kWrongPassword;
    if (fbError->hasCode(isc_io_error)) return texts::kFileNotFound + fileOfIoError(raw);
    if (fbError->hasCode(isc_net_connect_err)) return texts::kServerNotFound;
    if (fbError->hasCode(isc_network_error)) return texts::kHostNotFound + firstQuoted(raw);
    if (concurrentChange(fbError)) return texts::kConcurrentChange;
    return texts::kUnhandledPrefix + raw;
}

QString ErrorService::message(const DataSet* provider, const DataSet* dataset,
                              const std::exception& error) const {
    if (const auto* own = userException(error)) return own->exceptionMessage();
    const QString raw = rawText(error);
    // Both pointers mean an apply refusal and only `dataset` means a local refusal. A provider
    // without a dataset is handled as unhandled.
    if (provider && dataset) return refusedApplyMessage(*provider, error, raw);
    if (dataset) return refusedPostMessage(*dataset, error, raw);
    return unhandledMessage(error);
}

void ErrorService::ENoManejada(const std::exception& error) {
    ManejarError(nullptr, nullptr, error);
}

bool ErrorService::guarded(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        ENoManejada(e);
        return false;
    }
}

void ErrorService::ManejarClientError(DataSet& dataset, const std::exception& error) {
    ManejarError(nullptr, &dataset, error);
}

void ErrorService::ManejarError(const DataSet* provider, const DataSet* dataset,
                                const std::exception& error) {
    // The flattened raw text serves the log and the status bar. The message shown is worded from
    // the original error instead.
    const QString raw = oneLine(rawText(error));
    log(raw);
    dm_.status().mostrar_texto(raw);
    // Only local refusals also put the dataset's name into the status bar warning, as "objectName:
    // text".
    if (dataset && !provider) dm_.status().mostrar_advertencia(dataset->objectName() + ": " + raw);
    const QString text = message(provider, dataset, error);
    dm_.messages().beep();
    dm_.messages().error(text);
}

void ErrorService::log(const QString& raw) {
    const QString dir = registryDirectorio();
    // With no directory, or a file that will not open, the line is skipped and the message is
    // still shown.
    if (dir.isEmpty()) return;
    QFile file(QDir(dir).filePath("ERRORES.TXT"));
    if (!file.open(QIODevice::Append | QIODevice::WriteOnly)) return;
    const QDateTime now = QDateTime::currentDateTime();
    // The date has a fixed pattern, but the time uses the system locale's long format. The line
    // ends in CR LF.
    const QString line = now.toString("yyyy/MM/dd") + "," +
                         QLocale::system().toString(now.time(), QLocale::LongFormat) + "," +
                         dm_.usuarioActual + "," + raw + "\r\n";
    file.write(line.toUtf8());
}

} // namespace qv
