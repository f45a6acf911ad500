#pragma once

#include <QString>

#include <exception>
#include <functional>

class QObject;

namespace qv {

class DataSet;
class Tfdm;

// The one error service: logs every error to ERRORES.TXT, words it in Spanish and shows it.
class ErrorService {
public:
    explicit ErrorService(Tfdm& dm);

    // Hooks every dataset owned by `root`, at any depth, into the service: packets of 1000
    // rows with the status bar's wait message around each, ManejarError for refused
    // applies, ManejarClientError for refused posts and deletes, display names from
    // NOMBRES_CAMPOS. Every window calls it on itself when it is created.
    void ConfigurarProviders(QObject* root);

    // An error that nothing else caught.
    void ENoManejada(const std::exception& error);
    // Runs `step`; an error goes to ENoManejada and false is answered.
    bool guarded(const std::function<void()>& step);

    // A local post or delete that failed: the record stays for correction.
    void ManejarClientError(DataSet& dataset, const std::exception& error);

    // Logs, shows the raw text in the status bar, words the message and shows it.
    // `provider` is the dataset whose apply the server refused (its source dataset names
    // the table); with only `dataset`, a local post or delete failed; with neither, the
    // error is unhandled.
    void ManejarError(const DataSet* provider, const DataSet* dataset,
                      const std::exception& error);

    // The message the person reads, by the same rules.
    QString message(const DataSet* provider, const DataSet* dataset,
                    const std::exception& error) const;
    // The message the person reads for an error that nothing else caught.
    static QString unhandledMessage(const std::exception& error);

    // Appends "yyyy/mm/dd,time,user,message" to ERRORES.TXT of the application directory.
    // A log that cannot be written is skipped: the message is still shown.
    void log(const QString& raw);

private:
    Tfdm& dm_;
};

// The raw text of an error: the server's own wording for database errors.
QString rawText(const std::exception& error);

} // namespace qv
