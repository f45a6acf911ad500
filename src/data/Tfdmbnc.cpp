/*
 * Numbers, checks and posts bank documents through the database. existe_numerobco also writes the
 * seven per-kind slots, which are indexed from tido::kFirst. valide_numerobnco clears those slots
 * first, then either moves the prefix counter forward on the server or asks the clerk. Posting is
 * split so it can run inside the caller's transaction: contabilice_en and contabilice_nota_en work
 * under savepoints and only record results. After the caller commits, termine_contabilizacion or
 * termine_nota shows messages, rethrows a kept refusal, requests review and builds any voucher
 * still missing. abre_interfaz fills the shared interfaces_ data set, which stays open only for
 * the length of that call.
 */
#include "data/Tfdmbnc.h"

#include "data/DocumentKinds.h"
#include "data/ReadOnly.h"
#include "data/Texts.h"
#include "data/Tfpreginterfaz.h"
#include "platform/DataSet.h"
#include "platform/Firebird.h"
#include "platform/SqlText.h"
#include "shell/ErrorService.h"
#include "shell/Messages.h"
#include "shell/Tfdm.h"

#include <QApplication>

namespace qv {

Tfdmbnc::Tfdmbnc(Tfdm& dm, QObject* parent)
    : QObject(parent), dm_(dm), interfaces_(new DataSet(this, "CInterfaces")) {
    // Only the connection is fixed here; abre_interfaz sets the query anew on every call.
    interfaces_->setDatabase(dm_.Quorvan());
    dm_.errors().ConfigurarProviders(this);
}

bool Tfdmbnc::existe_numerobco(int tido, int cuenta, const QString& prefijo,
                               const QString& numero) {
    // An empty number is never looked up, so the slot keeps whatever it held before.
    if (numero.isEmpty()) return false;
    const DocumentKind& kind = documentKind(tido);
    // Table and column names come from the kind's DocumentKind, so one query serves every bank
    // kind. The number is compared in its completed form.
    const QString sql = "select " + kind.idColumn + " from " + kind.table +
                        " where cuba_cod = ? and prba_pref = cast(? as varchar(8191)) and " +
                        kind.numberColumn + " = cast(? as varchar(8191))";
    fb::Transaction tra(dm_.Quorvan(), readOnly());
    const Value id = fb::selectValue(tra, sql, {cuenta, prefijo, complete_numero(numero)});
    // The slot is written on every lookup, so a miss replaces an earlier identifier with empty
    // text.
    setSlot(tido, id.toString());
    return !id.isNull();
}

QDate Tfdmbnc::proyeccion_negativa(int cuenta, const QDate& desde, const Decimal& cargo) {
    fb::Transaction tra(dm_.Quorvan(), readOnly());
    // A null result from proyeccion_negativa_banco gives a null QDate, meaning the balance never
    // goes negative.
    return fb::selectValue(tra, "select fecha from proyeccion_negativa_banco(?, ?, ?)",
                           {cuenta, desde, cargo})
        .toDate();
}

bool Tfdmbnc::valide_numerobnco(int tido, int cuenta, const QString& prefijo, QString& numero,
                                const QString& contador) {
    if (numero.isEmpty()) return true;
    // After a free number every slot is empty; after a taken one, only that kind's slot names the
    // taken document.
    clearSlots();
    if (!existe_numerobco(tido, cuenta, prefijo, numero)) return true;

    if (numero == contador) {
        // The proposed number was taken meanwhile: the counter moves past every taken
        // number, each step committed on its own so that other clerks see it at once. The
        // server moves it, and only forward: a clerk who read an older counter never sets
        // it back.
        QString siguiente = contador;
        // Example: counter 10 taken, 11 taken, 12 free. avance_prefijo runs for 10 and then 11,
        // and numero becomes complete_numero("12").
        do {
            fb::Transaction tra(dm_.Quorvan());
            tra.execute("execute procedure avance_prefijo(?, ?, ?, ?)",
                        {tido, cuenta, prefijo, siguiente});
            tra.commit();
            // A counter that is not a number throws here, before numero is touched. Each
            // existe_numerobco below rewrites the slot, so the loop ends with the slot empty.
            siguiente = complete_numero(QString::number(Value(siguiente).toInt() + 1));
        } while (existe_numerobco(tido, cuenta, prefijo, siguiente));
        numero = siguiente;
        return true;
    }

    // Yes keeps the kind's slot naming the taken document, so its consultation window can show it.
    if (dm_.messages().ask(texts::kNumberTakenStart + numero + texts::kNumberTakenEnd))
        return true;
    clearSlots();
    return false;
}

int Tfdmbnc::abre_interfaz(int tido, int cuenta, bool escoger, const QString& prefijo) {
    DataSet& lista = *interfaces_;
    lista.close();
    // The query is rebuilt on every call; the prefix goes in through quoted().
    QString sql = "select inba_ID ID, INBA_NOMBRE NOMBRE from INTERFAZ_BANCOS where tido_cod = " +
                  QString::number(tido);
    // Returned cheques numbered for the whole company take the interfaces of their prefix
    // on any account.
    const bool porCuenta =
        tido != tido::kDevolucionCheque ||
        dm_.configuracion("BANCOS", "DEVOLUCIONES", "CONSECUTIVOS POR CUENTA") == "SI";
    if (porCuenta) sql += " and cuba_cod = " + QString::number(cuenta);
    sql += " and pref_pre = " + quoted(prefijo);
    lista.setCommandText(sql);

    // CloseList closes the shared list on every way out, returns and exceptions alike, so it is
    // open only while this call runs, dialog included.
    struct CloseList {
        DataSet& ds;
        ~CloseList() { ds.close(); }
    } closeList{lista};
    lista.open();
    // Every row is fetched so that isEmpty and recordCount see the whole list.
    lista.fetchAll();
    if (lista.isEmpty()) {
        dm_.messages().inform(texts::kNoInterface);
        return 0;
    }
    if (!escoger) return 0;
    // With a single interface no dialog is shown, and the current row is the answer.
    if (lista.recordCount() > 1) {
        Tfpreginterfaz ventana(lista, QApplication::activeWindow());
        if (dm_.modal().run(ventana) != QDialog::Accepted) return 0;
    }
    // The answer is the ID of the current row, which Tfpreginterfaz moves to the chosen interface.
    return static_cast<int>(lista.value("ID").toInt());
}

namespace {

// The first row of the kind's posting procedure and the complaints it recorded, read in
// `tra`; no posting record and no review when the procedure returned no row.
Tfdmbnc::Contabilizacion leaContabilizacion(fb::Transaction& tra, int tido, int iddoc,
                                            int idinter) {
    const DocumentKind& kind = documentKind(tido);
    Tfdmbnc::Contabilizacion hecha;
    // Only the first returned row is read. Column 0 counts complaints, column 1 is "S" when review
    // is asked, and column 2 is the posting record.
    const auto rows =
        fb::selectAll(tra, "select * from " + kind.postingProcedure + "(?, ?)", {iddoc, idinter});
    if (rows.empty()) return hecha;
    const std::vector<Value>& result = rows.front();
    // Complaints are read from ERRORES by kind code and document in the same transaction, so those
    // the procedure just wrote are visible.
    if (result.at(0).toInt() > 0) {
        hecha.errores = texts::kPostingErrors;
        for (const auto& row :
             fb::selectAll(tra,
                           "select erro_codigo, erro_cadena from errores where erro_tipodoc = ? "
                           "and erro_iddoc = ?",
                           {kind.code, iddoc}))
            hecha.errores += row.at(0).toString() + ":" + row.at(1).toString() + " ";
    }
    hecha.revisar = result.at(1).toString() == "S";
    hecha.idc = static_cast<int>(result.at(2).toInt());
    return hecha;
}

// Used by contabilice_en inside the caller's transaction and by contabiliza_pendiente in a
// transaction of its own.
void construyaComprobante(fb::Transaction& tra, int idcnt) {
    tra.execute("execute procedure CONTABILIZA_PENDIENTE(?)", {idcnt});
}

} // namespace

// Unlike contabilice_documento, this never builds the voucher. The commit comes before the
// complaints are shown.
int Tfdmbnc::contabilice(int tido, int iddoc, int idinter) {
    fb::Transaction tra(dm_.Quorvan());
    const Contabilizacion hecha = leaContabilizacion(tra, tido, iddoc, idinter);
    tra.commit();
    if (!hecha.errores.isEmpty()) dm_.messages().inform(hecha.errores);
    dm_.revisarContabilizacion = hecha.revisar;
    return hecha.idc;
}

Tfdmbnc::Contabilizacion Tfdmbnc::contabilice_en(fb::Transaction& tra, int tido, int iddoc,
                                                 int idinter) {
    // The savepoint lets a refusal undo only the posting, keeping what the caller's transaction
    // already stored.
    fb::Savepoint antes(tra, "CONTABILIZACION");
    Contabilizacion hecha;
    try {
        hecha = leaContabilizacion(tra, tido, iddoc, idinter);
        // The voucher is built here only when there is a posting record and no review is asked.
        // Otherwise termine_contabilizacion builds it after the review.
        if (hecha.idc != 0 && !hecha.revisar) {
            construyaComprobante(tra, hecha.idc);
            hecha.comprobante = true;
        }
        antes.release();
    } catch (const fb::Error&) {
        antes.rollback();
        hecha = {};
        hecha.rechazo = std::current_exception();
    }
    return hecha;
}

int Tfdmbnc::termine_contabilizacion(const Contabilizacion& hecha, int tido, int iddoc,
                                     const std::function<void()>& revisar) {
    if (!hecha.errores.isEmpty()) dm_.messages().inform(hecha.errores);
    dm_.revisarContabilizacion = hecha.revisar;
    // After a refusal hecha was reset, so the complaints shown above are none and the review flag
    // is set to false before the rethrow.
    if (hecha.rechazo) std::rethrow_exception(hecha.rechazo);
    if (hecha.idc == 0) return 0;
    if (hecha.revisar) {
        dm_.solicitudRevision = {tido, iddoc};
        if (revisar) revisar();
    }
    // When review was asked the voucher was not built with the posting, so it is built now, after
    // revisar returns.
    if (!hecha.comprobante) contabiliza_pendiente(hecha.idc);
    return hecha.idc;
}

int Tfdmbnc::contabilice_documento(int tido, int iddoc, int idinter,
                                   const std::function<void()>& revisar) {
    fb::Transaction tra(dm_.Quorvan());
    const Contabilizacion hecha = contabilice_en(tra, tido, iddoc, idinter);
    // The commit precedes termine_contabilizacion, so the review and the voucher see the stored
    // document and its posting.
    tra.commit();
    return termine_contabilizacion(hecha, tido, iddoc, revisar);
}

Tfdmbnc::NotaAcompanante Tfdmbnc::contabilice_nota_en(fb::Transaction& tra, int tido,
                                                       int iddoc) {
    NotaAcompanante acompanante;
    const auto notes =
        fb::selectAll(tra,
                      "select ndbc_id, cuba_cod, prba_pref, ndbc_numero from notas_debito "
                      "where ndbc_origen_tipo = ? and ndbc_origen_id = ?",
                      {tido, iddoc});
    // Without a note, nota stays 0 and termine_nota does nothing.
    if (notes.empty()) return acompanante;
    acompanante.nota = static_cast<int>(notes.front().at(0).toInt());
    const auto interfaces = fb::selectAll(tra,
                                          "select inba_id from interfaz_bancos where tido_cod = ? "
                                          "and cuba_cod = ? and pref_pre = ?",
                                          {tido::kNotaDebito, notes.front().at(1),
                                           notes.front().at(2)});
    // Exactly one debit-note interface for the note's account and prefix is required. With none or
    // several the note stays unposted, and queja says which case it was.
    if (interfaces.size() != 1) {
        acompanante.queja =
            texts::kNoteNotPosted + notes.front().at(2).toString().trimmed() + " " +
            notes.front().at(3).toString() +
            (interfaces.empty() ? texts::kNoteNoInterface : texts::kNoteSeveralInterfaces);
        return acompanante;
    }
    // The note goes through contabilice_en, under a savepoint of its own, so a refusal undoes the
    // note's posting only.
    acompanante.hecha = contabilice_en(tra, tido::kNotaDebito, acompanante.nota,
                                       static_cast<int>(interfaces.front().at(0).toInt()));
    return acompanante;
}

void Tfdmbnc::termine_nota(const NotaAcompanante& nota, const std::function<void()>& revisar) {
    if (!nota.queja.isEmpty()) dm_.messages().inform(nota.queja);
    // A note with a complaint was never posted, so nothing is left to finish.
    if (nota.nota != 0 && nota.queja.isEmpty())
        termine_contabilizacion(nota.hecha, tido::kNotaDebito, nota.nota, revisar);
}

void Tfdmbnc::contabiliza_pendiente(int idcnt) {
    fb::Transaction tra(dm_.Quorvan());
    construyaComprobante(tra, idcnt);
    tra.commit();
}

// Each slot is indexed by the kind's code minus tido::kFirst.
QString Tfdmbnc::slot(int tido) const { return slots_[documentKind(tido).code - tido::kFirst]; }

void Tfdmbnc::setSlot(int tido, const QString& id) {
    slots_[documentKind(tido).code - tido::kFirst] = id;
}

void Tfdmbnc::clearSlots() { slots_.fill(QString()); }

} // namespace qv
