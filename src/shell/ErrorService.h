#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace qv {

class Tfdm;

// The one error service: logs every error to ERRORES.TXT, words it in Spanish and shows it.
class ErrorService {
public:
    explicit ErrorService(Tfdm& dm);

    // An error that nothing else caught.
    void ENoManejada(const std::exception& error);

    // The message the person reads for an error that nothing else caught.
    static QString unhandledMessage(const std::exception& error);

    // Appends "yyyy/mm/dd,time,user,message" to ERRORES.TXT of the application directory.
    // A log that cannot be written is skipped: the message is still shown.
    void log(const QString& raw);

    // Panel 0 of the status bar receives the raw text of every error.
    std::function<void(const QString&)> showRaw;

private:
    void report(const QString& raw, const QString& message);
    Tfdm& dm_;
};

// The raw text of an error: the server's own wording for database errors.
QString rawText(const std::exception& error);

} // namespace qv
