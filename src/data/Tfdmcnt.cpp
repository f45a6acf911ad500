/*
 * Accounting checks and look-ups: account and centre validation through server procedures that
 * report problems to the clerk, the chart type, creation of chart accounts, account names and the
 * fixed list of period names. valide_fecha checks a document date against the company lock date
 * and the future-days limit. When the date is refused it calls back with a replacement date, and
 * replacingDate_ makes it ignore the re-entry that the callback causes.
 */
#include "data/Tfdmcnt.h"

#include "data/ReadOnly.h"
#include "data/Texts.h"
#include "platform/Firebird.h"
#include "platform/SqlText.h"
#include "shell/Messages.h"
#include "shell/Tfdm.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <stdexcept>

namespace qv {

namespace {

// The lock date setting, YYYYMMDD: characters 1 to 4 the year, 5 and 6 the month, the
// last two the day.
QDate lockDate(const QString& text) {
    bool okYear = false, okMonth = false, okDay = false;
    // Every character must be a digit, so a text holding a dash or a space is refused even when
    // its pieces would parse.
    const bool digits = text.size() >= 8 &&
                        std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    const int year = text.left(4).toInt(&okYear);
    const int month = text.mid(4, 2).toInt(&okMonth);
    const int day = text.right(2).toInt(&okDay);
    // An impossible date, such as month 13 or day 31 of a 30-day month, is invalid and refused
    // like a non-digit text.
    const QDate date(year, month, day);
    if (!digits || !okYear || !okMonth || !okDay || !date.isValid())
        throw std::invalid_argument(
            (texts::kLockDateInvalid + text + texts::kLockDateInvalidEnd).toStdString());
    return date;
}

} // namespace

Tfdmcnt::Tfdmcnt(Tfdm& dm, QObject* parent) : QObject(parent), dm_(dm) {}

bool Tfdmcnt::valide_cuenta(const QString& cuenta) {
    fb::Transaction tra(dm_.Quorvan(), readOnly());
    const Value error =
        fb::selectValue(tra, "select * from valide_cuenta_c(" + quoted(cuenta) + ")");
    // When valide_cuenta_c returns no row, the account is refused without a message.
    if (error.isNull()) return false;
    // Code 0 accepts; codes 1 to 4 each show their own message and refuse; any other code refuses
    // without a message.
    switch (error.toInt()) {
    case 0: return true;
    case 1: dm_.messages().inform(texts::kAccountMissing); break;
    case 2: dm_.messages().inform(texts::kAccountLength); break;
    case 3: dm_.messages().inform(texts::kAccountBelowMinimum); break;
    case 4: dm_.messages().inform(texts::kAccountHasAuxiliaries); break;
    default: break;
    }
    return false;
}

bool Tfdmcnt::valide_centro(const QString& proyecto, const QString& centro) {
    fb::Transaction tra(dm_.Quorvan(), readOnly());
    const Value ok = fb::selectValue(
        tra, "select * from existe_centro(" + quoted(proyecto) + "," + quoted(centro) + ")");
    // Only "S" accepts; anything else, null included, shows the missing-centre message.
    if (ok.toString() == "S") return true;
    dm_.messages().inform(texts::kCentreMissing);
    return false;
}

int Tfdmcnt::tipo_puc() {
    fb::Transaction tra(dm_.Quorvan(), readOnly());
    return fb::selectValue(tra, "select tipo_puc() from rdb$database").toInt();
}

void Tfdmcnt::cree_cuentas_puc(const QStringList& codigos) {
    // Every code is created in one transaction, committed once after the last code.
    fb::Transaction tra(dm_.Quorvan());
    for (const QString& codigo : codigos)
        tra.execute("execute procedure cree_cuenta_puc(?)", {codigo});
    tra.commit();
}

QString Tfdmcnt::nom_cuenta(const QString& cuenta) {
    fb::Transaction tra(dm_.Quorvan(), readOnly());
    const auto rows =
        fb::selectAll(tra, "select cuen_cod, cuen_nom from cuentas where cuen_cod = " +
                               quoted(cuenta));
    // Column 1 is CUEN_NOM; an unknown account gives empty text.
    return rows.empty() ? QString() : rows.front().at(1).toString();
}

void Tfdmcnt::valide_fecha(const QDate& fecha,
                           const std::function<void(const QDate&)>& reemplace) {
    // replacingDate_ is true while reemplace runs, so a date that the callback sets and that comes
    // back here is not checked again.
    if (replacingDate_ || fecha.isNull()) return;
    const QString lockText = dm_.configuracion("CONTABILIDAD", "GENERAL", "FECHA DE BLOQUEO");
    // An empty lock setting skips both checks, the future-days limit included.
    if (lockText.isEmpty()) return;
    const QDate bloqueo = lockDate(lockText);
    const QDate hoy = QDate::currentDate();

    if (fecha < bloqueo) {
        dm_.messages().inform(texts::kCompanyLocked + dateText(bloqueo));
    } else {
        const int dias = dm_.configuracionEntera("GENERAL", "GENERAL",
                                                 "MAXIMO NUMERO DE DIAS PARA DOCUMENTOS FUTUROS");
        // Example: with 30 days allowed, a date 30 days after today passes and one 31 days after
        // is too far.
        if (hoy.addDays(dias) >= fecha) return;
        dm_.messages().inform(texts::kDateTooFar);
    }
    // Today, unless the company is locked beyond today: then the first open day. The
    // replacement is not checked again: with the lock date after today it could be refused
    // in turn, and the replacements would never end.
    const QScopedValueRollback<bool> replacing(replacingDate_, true);
    // Example: with the lock date five days after today, the replacement is the lock date; with a
    // lock date already past, it is today.
    reemplace(hoy < bloqueo ? bloqueo : hoy);
}

// The twelve months are followed by the adjustment and closing periods, and the static array is
// built only once.
const std::array<QString, 14>& Tfdmcnt::periodos() {
    static const std::array<QString, 14> names{
        "Enero",     "Febrero", "Marzo",     "Abril",     "Mayo",    "Junio",  "Julio",
        "Agosto",    "Septiembre", "Octubre", "Noviembre", "Diciembre", "Ajustes", "Cierre"};
    return names;
}

} // namespace qv
