#include "shell/ErrorService.h"

#include "platform/Firebird.h"
#include "platform/Registry.h"
#include "shell/Messages.h"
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
    return text.mid(open + 1, close < 0 ? -1 : close - open - 1);
}

// The file named by an I/O error: the quoted text that follows "for file".
QString fileOfIoError(const QString& text) {
    const qsizetype at = text.indexOf("for file");
    return firstQuoted(at < 0 ? text : text.mid(at));
}

} // namespace

QString rawText(const std::exception& error) {
    if (const auto* fbError = dynamic_cast<const fb::Error*>(&error)) return fbError->text();
    return QString::fromUtf8(error.what());
}

ErrorService::ErrorService(Tfdm& dm) : dm_(dm) {}

QString ErrorService::unhandledMessage(const std::exception& error) {
    const QString raw = rawText(error);
    const auto* fbError = dynamic_cast<const fb::Error*>(&error);
    if (!fbError) return texts::kUnhandledPrefix + raw;
    if (fbError->hasCode(isc_login)) return texts::kWrongPassword;
    if (fbError->hasCode(isc_io_error)) return texts::kFileNotFound + fileOfIoError(raw);
    if (fbError->hasCode(isc_net_connect_err)) return texts::kServerNotFound;
    if (fbError->hasCode(isc_network_error)) return texts::kHostNotFound + firstQuoted(raw);
    return texts::kUnhandledPrefix + raw;
}

void ErrorService::ENoManejada(const std::exception& error) {
    report(rawText(error), unhandledMessage(error));
}

void ErrorService::report(const QString& raw, const QString& message) {
    log(raw);
    if (showRaw) showRaw(raw);
    dm_.messages().beep();
    dm_.messages().error(message);
}

void ErrorService::log(const QString& raw) {
    const QString dir = registryDirectorio();
    if (dir.isEmpty()) return;
    QFile file(QDir(dir).filePath("ERRORES.TXT"));
    if (!file.open(QIODevice::Append | QIODevice::WriteOnly)) return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = now.toString("yyyy/MM/dd") + "," +
                         QLocale::system().toString(now.time(), QLocale::LongFormat) + "," +
                         dm_.usuarioActual + "," + raw + "\r\n";
    file.write(line.toUtf8());
}

} // namespace qv
