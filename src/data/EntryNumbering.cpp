/*
 * Carries out the numbering steps of a bank document entry window for one document kind.
 * accountChanged reads the account's active prefixes and pushes the first through the Host; that
 * field change runs prefixChanged. prefixChanged loads the prefix's counter into the number field,
 * whose change runs numberChanged, which pads the number and checks it with the bank module.
 * cuenta_, prefijo_, contador_ and propuesto_ link these calls, so a prefix is only meaningful
 * after an account. After a refused save, numberStoredMeanwhile and saveRefused check whether
 * another document took the number and reload the counter.
 */
#include "data/EntryNumbering.h"

#include "data/DocumentKinds.h"
#include "data/ReadOnly.h"
#include "data/Texts.h"
#include "data/Tfdmbnc.h"
#include "platform/Firebird.h"
#include "shell/ErrorService.h"
#include "shell/Messages.h"
#include "shell/Tfdm.h"

#include <firebird/Interface.h>

#include <utility>

namespace qv {

// The kind goes through documentKind, so a code outside 71..77 throws std::out_of_range here.
EntryNumbering::EntryNumbering(Tfdmbnc& bnc, int tido, Host& host)
    : bnc_(bnc), tido_(documentKind(tido).code), host_(host) {}

std::vector<EntryNumbering::Prefix> EntryNumbering::readPrefixes(int cuenta) const {
    const QString account = QString::number(cuenta);
    QString sql;
    // Kinds other than 77 read the account's prefixes_bancos rows. For 77, unless the setting is
    // "SI", the general prefijos table is read with its columns aliased to the PRBA names,
    // whatever the account.
    if (tido_ != tido::kDevolucionCheque)
        sql = "select * from prefijos_bancos where tido_cod = " + QString::number(tido_) +
              " and cuba_cod = " + account + " and prba_activo = 'S'";
    else if (bnc_.dm().configuracion("BANCOS", "DEVOLUCIONES", "CONSECUTIVOS POR CUENTA") != "SI")
        sql = "select PREF_PRE PRBA_PREF, PREF_ACTUAL PRBA_NUMERO, PREF_AUTO PRBA_AUTO from prefijos where tido_cod = 77 and pref_activo = 'S'";
    else
        sql = "select PRBA_PREF, PRBA_NUMERO, PRBA_AUTO from prefijos_bancos where tido_cod = 77 and cuba_cod = " +
              account + " and prba_activo = 'S'";

    // There is no order by, so the first prefix accountChanged picks follows the server's row
    // order.
    fb::Transaction tra(bnc_.dm().Quorvan(), readOnly());
    fb::Statement query(tra, sql);
    query.open();
    std::vector<Prefix> prefixes;
    while (query.fetch())
        prefixes.push_back({query.value("PRBA_PREF").toString(),
                            query.value("PRBA_NUMERO").toString(),
                            query.value("PRBA_AUTO").toString() == "S"});
    return prefixes;
}

const EntryNumbering::Prefix* EntryNumbering::find(const QString& prefijo) const {
    for (const Prefix& p : prefixes_)
        if (p.prefijo == prefijo) return &p;
    return nullptr;
}

void EntryNumbering::report(const std::exception& error) const {
    bnc_.dm().errors().ENoManejada(error);
}

bool EntryNumbering::accountChanged(int cuenta) {
    try {
        // prefixes_ and cuenta_ are set only after a successful read, so a failure keeps the
        // previous account and prefixes.
        prefixes_ = readPrefixes(cuenta);
        cuenta_ = cuenta;
    } catch (const std::exception& e) {
        report(e);
        return false;
    }
    // An empty list still replaces the account and prefixes, but the prefix field is left
    // untouched.
    if (prefixes_.empty()) {
        bnc_.dm().messages().inform(texts::kNoPrefix);
        return false;
    }
    host_.setPrefix(prefixes_.front().prefijo);
    return true;
}

void EntryNumbering::refreshPrefixes() {
    // Before any account is chosen there is nothing to read again.
    if (cuenta_ == 0) return;
    try {
        prefixes_ = readPrefixes(cuenta_);
    } catch (const std::exception& e) {
        report(e);
    }
}

bool EntryNumbering::prefixChanged(const QString& prefijo) {
    const Prefix* prefix = find(prefijo);
    if (!prefix) return false;
    prefijo_ = prefix->prefijo;
    contador_ = prefix->contador;
    // The counter becomes the proposal, so numberChanged can tell it apart from a typed number.
    propuesto_ = contador_;
    const bool automatico = prefix->automatico;
    // Writing the counter runs numberChanged on it.
    show(contador_);
    host_.setNumberReadOnly(automatico);
    return true;
}

void EntryNumbering::numberChanged(const QString& numero) {
    // Short numbers are padded with Tfdmbnc::complete_numero and written back. That write runs
    // numberChanged again with the longer text, and the duplicate check happens in that second
    // call.
    if (numero.size() <= 5) {
        show(Tfdmbnc::complete_numero(numero));
        return;
    }
    QString checked = numero;
    bool accepted = false;
    try {
        // A number these steps proposed and another clerk took meanwhile moves on like the
        // counter; only a typed number is asked about.
        accepted = bnc_.valide_numerobnco(tido_, cuenta_, prefijo_, checked,
                                          numero == propuesto_ ? propuesto_ : contador_);
    } catch (const std::exception& e) {
        report(e);
        return;
    }
    // A refused number empties the field.
    if (!accepted) {
        show(QString());
    } else if (!bnc_.slot(tido_).isEmpty()) {
        host_.openConsultation();
        propuesto_ = contador_;
        show(contador_);
    } else if (checked != numero) {
        propuesto_ = checked;
        show(checked);
    }
}

void EntryNumbering::show(const QString& numero) {
    shown_ = numero;
    host_.setNumber(numero);
}

bool EntryNumbering::numberStoredMeanwhile(const std::exception& error, const QString& numero) {
    const auto* fbError = dynamic_cast<const fb::Error*>(&error);
    storedMeanwhile_ = false;
    // Only a Firebird unique-key violation counts; any other error leaves the flag false.
    if (!fbError || !fbError->hasCode(isc_unique_key_violation)) return false;
    try {
        storedMeanwhile_ = bnc_.existe_numerobco(tido_, cuenta_, prefijo_, numero);
        bnc_.clearSlots();
    } catch (const std::exception&) {
        // The refusal is told as it came.
    }
    return storedMeanwhile_;
}

void EntryNumbering::saveRefused(const QString& numero) {
    // The flag is read and cleared together, so the message shows at most once per refusal.
    const bool told = std::exchange(storedMeanwhile_, false);
    try {
        const bool taken = bnc_.existe_numerobco(tido_, cuenta_, prefijo_, numero);
        bnc_.clearSlots();
        // If no document holds the number, the prefixes and the field stay as they are.
        if (!taken) return;
        prefixes_ = readPrefixes(cuenta_);
    } catch (const std::exception& e) {
        report(e);
        return;
    }
    // Re-choosing the prefix from the reloaded list writes its new counter into the field. The
    // message then names the refused number and shown_, the number now in the field.
    prefixChanged(prefijo_);
    if (told) bnc_.dm().messages().error(texts::kNumberStoredMeanwhile.arg(numero, shown_));
}

} // namespace qv
