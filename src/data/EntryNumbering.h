#pragma once

#include <QString>

#include <exception>

#include <vector>

namespace qv {

class Tfdmbnc;

// The numbering steps that every entry window takes while the clerk chooses the account,
// the prefix and the number of a document. The window forwards the changes of its account,
// prefix and number fields; the steps write back through the Host, and a write into a
// field runs that field's change again, as a data-aware field does.
//
// Errors (a counter that is not a number, a database failure) go to the error service;
// the fields keep what they held.
class EntryNumbering {
public:
    // What the window offers to the steps.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void setPrefix(const QString& prefix) = 0; // runs prefixChanged
        virtual void setNumber(const QString& number) = 0; // runs numberChanged
        virtual void setNumberReadOnly(bool readOnly) = 0;
        // Opens the kind's consultation window on the document named by the kind's slot.
        virtual void openConsultation() = 0;
    };

    struct Prefix {
        QString prefijo;   // PRBA_PREF
        QString contador;  // PRBA_NUMERO: the number proposed for the next document
        bool automatico;   // PRBA_AUTO = "S": the number cannot be typed
    };

    EntryNumbering(Tfdmbnc& bnc, int tido, Host& host);

    // Account chosen: reads the account's active prefixes of the kind and chooses the first.
    // With none, shows "Debe crear antes un prefijo válido para el documento." and leaves
    // prefix and number as they were; answers false.
    bool accountChanged(int cuenta);
    // Prefix chosen: the number becomes the prefix's counter, read-only for an automatic
    // prefix. False (nothing changed) when the prefix is not among those read.
    bool prefixChanged(const QString& prefijo);
    // Reads again the active prefixes of the account chosen, so that those created or
    // switched on meanwhile are offered; the prefix and the number chosen stay as they are.
    void refreshPrefixes();
    // Number changed: completed to six digits, then checked for duplicates.
    void numberChanged(const QString& numero);
    // The server refused to store the document with `numero`. True when the refusal was
    // that number, which another clerk stored meanwhile: saveRefused then tells the clerk,
    // instead of the error service.
    bool numberStoredMeanwhile(const std::exception& error, const QString& numero);
    // The server refused to store the document: when another document holds its number
    // now, the number becomes the prefix's counter as it stands after that document, and
    // a refusal of that number is told with the number proposed instead.
    void saveRefused(const QString& numero);

    int account() const { return cuenta_; }
    const std::vector<Prefix>& prefixes() const { return prefixes_; }
    bool hasPrefix(const QString& prefijo) const { return find(prefijo) != nullptr; }

private:
    std::vector<Prefix> readPrefixes(int cuenta) const;
    const Prefix* find(const QString& prefijo) const;
    void report(const std::exception& error) const;
    // Writes a number into the window's field and keeps it as the number shown.
    void show(const QString& numero);

    Tfdmbnc& bnc_;
    int tido_;
    Host& host_;
    int cuenta_ = 0;
    QString prefijo_;
    QString contador_; // counter of the chosen prefix as read with the account's prefixes
    std::vector<Prefix> prefixes_;
    QString propuesto_; // the number these steps last proposed: the counter or the next free
    QString shown_;     // the number last written into the field by these steps
    bool storedMeanwhile_ = false;
};

} // namespace qv
