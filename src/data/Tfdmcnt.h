#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace qv {

class Tfdm;

// The accounting data module: the checks of ledger accounts, project-centre pairs and
// document dates, and the names of the accounting periods. One instance for the whole run.
class Tfdmcnt : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcnt(Tfdm& dm, QObject* parent = nullptr);

    Tfdm& dm() const { return dm_; }

    // The voucher hand-over: the ENCO_CONSEC of the voucher that the voucher editor opens,
    // written immediately before opening it; 0 when none.
    int comprobanteEditar = 0;

    // True when the account may receive movements; otherwise false, after the message
    // that says why (none for an answer of the server it does not know).
    bool valide_cuenta(const QString& cuenta);
    // True when the project and centre pair exists; otherwise false after its message.
    bool valide_centro(const QString& proyecto, const QString& centro);
    // The account's name; empty when there is no such account.
    QString nom_cuenta(const QString& cuenta);

    // Checks the date of a document being edited, each time it changes, against the lock
    // date and the allowed days ahead. A refused date is reported and replaced through
    // `reemplace`, which writes the field. Writing the field runs this check again from
    // its change notification; a check that runs while a replacement is being written
    // accepts it, so that the replacement always stands, even when the lock date lies
    // after today. A lock date or a number of days that cannot be read throws; the date
    // is left as it was.
    void valide_fecha(const QDate& fecha, const std::function<void(const QDate&)>& reemplace);

    // Names of the accounting periods: 0 to 11 the months, 12 adjustments, 13 closing.
    static const std::array<QString, 14>& periodos();

    // The official chart the company uses (TIPU_COD), as the server reads the setting.
    int tipo_puc();
    // Creates these accounts from the official chart, each with its missing ancestors, in
    // the order given and in one transaction: all of them or, when the server refuses one,
    // none (the refusal is thrown).
    void cree_cuentas_puc(const QStringList& codigos);

    // Selection values of the accounting lookups, kept while the program runs; the window
    // that takes one clears it.
    // The text a window leaves before opening the chart of accounts: the list opens on the
    // first account whose code begins with it.
    QString busqueda;
    // The account chosen in the chart of accounts; also the account the modification
    // window opens on.
    QString cuenta;
    // The project and the centre chosen in the projects and centres window.
    QString proyecto;
    QString centro;

private:
    Tfdm& dm_;
    bool replacingDate_ = false;
};

} // namespace qv
