#include "data/Tfdmbnc.h"

#include "data/DocumentKinds.h"
#include "data/ReadOnly.h"
#include "data/Texts.h"
#include "platform/Firebird.h"
#include "platform/SqlText.h"
#include "shell/Messages.h"
#include "shell/Tfdm.h"

namespace qv {

Tfdmbnc::Tfdmbnc(Tfdm& dm, QObject* parent) : QObject(parent), dm_(dm) {}

QString Tfdmbnc::complete_numero(const QString& numero) {
    if (numero.size() > 5) return numero;
    return QStringLiteral("000000").left(6 - numero.size()) + numero;
}

bool Tfdmbnc::existe_numerobco(int tido, int cuenta, const QString& prefijo,
                               const QString& numero) {
    if (numero.isEmpty()) return false;
    const DocumentKind& kind = documentKind(tido);
    const QString sql = "select " + kind.idColumn + " from " + kind.table +
                        " where cuba_cod = " + QString::number(cuenta) +
                        " and prba_pref = " + quoted(prefijo) + " and " + kind.numberColumn +
                        " = " + quoted(complete_numero(numero));
    fb::Transaction tra(dm_.Quorvan(), readOnly());
    const Value id = fb::selectValue(tra, sql);
    setSlot(tido, id.toString());
    return !id.isNull();
}

bool Tfdmbnc::valide_numerobnco(int tido, int cuenta, const QString& prefijo, QString& numero,
                                const QString& contador) {
    if (numero.isEmpty()) return true;
    clearSlots();
    if (!existe_numerobco(tido, cuenta, prefijo, numero)) return true;

    if (numero == contador) {
        // The proposed number was taken meanwhile: the counter moves past every taken
        // number, each step committed on its own so that other clerks see it at once.
        QString siguiente = contador;
        do {
            siguiente = complete_numero(QString::number(Value(siguiente).toInt() + 1));
            fb::Transaction tra(dm_.Quorvan());
            tra.execute("update prefijos_bancos set prba_numero = ? where tido_cod = ? and "
                        "cuba_cod = ? and prba_pref = ?",
                        {siguiente, tido, cuenta, prefijo});
            tra.commit();
        } while (existe_numerobco(tido, cuenta, prefijo, siguiente));
        numero = siguiente;
        return true;
    }

    if (dm_.messages().ask(texts::kNumberTakenStart + numero + texts::kNumberTakenEnd))
        return true;
    clearSlots();
    return false;
}

QString Tfdmbnc::slot(int tido) const { return slots_[documentKind(tido).code - tido::kFirst]; }

void Tfdmbnc::setSlot(int tido, const QString& id) {
    slots_[documentKind(tido).code - tido::kFirst] = id;
}

void Tfdmbnc::clearSlots() { slots_.fill(QString()); }

} // namespace qv
