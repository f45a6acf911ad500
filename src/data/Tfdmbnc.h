#pragma once

#include "data/DocumentKinds.h"
#include "platform/Decimal.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <array>
#include <exception>
#include <functional>

namespace qv {

class DataSet;
class Tfdm;
namespace fb {
class Transaction;
}

// The bank data module: numbering of bank documents and the document slots through which
// windows hand a document to the consultation and print windows of its kind. One instance
// for the whole run.
class Tfdmbnc : public QObject {
    Q_OBJECT
public:
    explicit Tfdmbnc(Tfdm& dm, QObject* parent = nullptr);

    Tfdm& dm() const { return dm_; }

    // A document number of at least six characters (completeDocumentNumber).
    static QString complete_numero(const QString& numero) { return completeDocumentNumber(numero); }

    // True when the account already holds a document of the kind with this number under
    // this prefix (annulled ones included). The kind's slot receives that document's
    // identifier, or empty text when there is none. An empty number answers false and
    // leaves the slot alone.
    bool existe_numerobco(int tido, int cuenta, const QString& prefijo, const QString& numero);

    // Checks the number of a document being entered; `numero` is the number field and
    // `contador` the prefix's counter as the window read it.
    // - A free number (or an empty one) is accepted.
    // - The proposed number (equal to the counter) found taken: the prefix's stored counter
    //   moves on, one committed step at a time, to the first free number, which is written
    //   into `numero`; accepted.
    // - Another taken number: asks whether to consult the document. Yes: accepted, with
    //   the kind's slot naming that document. No: refused, every slot empty.
    // A counter that is not a number throws; nothing of the field is changed then.
    bool valide_numerobnco(int tido, int cuenta, const QString& prefijo, QString& numero,
                           const QString& contador);

    // The first day, from `desde` on, at whose end the balance of account `cuenta` (every
    // stored movement, post-dated ones included) would be below zero once `cargo` more is
    // taken out of it on `desde`; a null date when it never would.
    QDate proyeccion_negativa(int cuenta, const QDate& desde, const Decimal& cargo);

    // ---- posting

    // The accounting interface of a document of kind `tido` on account `cuenta` and
    // prefix `prefijo`. Returned cheques are matched by kind and prefix alone unless the
    // setting "CONSECUTIVOS POR CUENTA" (BANCOS, DEVOLUCIONES) is "SI".
    // - No interface: tells the clerk that the document cannot be saved without one, and
    //   answers 0 (whatever `escoger` says).
    // - `escoger` false (the early warning of the entry windows): nothing more is shown and
    //   the answer is 0.
    // - `escoger` true: the identifier (INBA_ID) of the interface to apply; with several,
    //   the clerk chooses it in Tfpreginterfaz, and cancelling answers 0.
    int abre_interfaz(int tido, int cuenta, bool escoger, const QString& prefijo);

    // Posts document `iddoc` of kind `tido` through interface `idinter`: runs the kind's
    // posting procedure and commits what it wrote. When the procedure counts complaints,
    // shows those it recorded in ERRORES for the document in one message. Sets the review
    // flag of Tfdm (true when the procedure asks for review) and answers the posting
    // record's identifier, 0 when the procedure built none or returned no row. A server
    // refusal is thrown to the caller's error path.
    int contabilice(int tido, int iddoc, int idinter);

    // Builds the accounting voucher of posting record `idcnt` (CONTABILIZA_PENDIENTE), in
    // a committed transaction of its own. A server refusal is thrown; nothing is built then.
    void contabiliza_pendiente(int idcnt);

    // What a posting run inside another transaction leaves to do once it is committed.
    struct Contabilizacion {
        int idc = 0;                // the posting record, 0 when none was built
        bool revisar = false;       // the posting asks for review
        bool comprobante = false;   // the voucher was built along with the posting record
        QString errores;            // the complaints to show, empty when none
        std::exception_ptr rechazo; // the server's refusal; nothing of the posting remains
    };

    // The server's part of posting stored document `iddoc`, in the caller's transaction
    // `tra` (the one that stores the document) and under a savepoint: the posting procedure
    // and, when no review is asked, the voucher. A refusal of the server rolls back to the
    // savepoint, so that the document alone is kept, and is kept in the answer. Shows
    // nothing: `tra` stays active for the caller to commit before anything reaches the
    // clerk.
    Contabilizacion contabilice_en(fb::Transaction& tra, int tido, int iddoc, int idinter);

    // The rest of a posting once its transaction is committed: shows the complaints, sets
    // the review flag and, when the posting asks for review, writes the review request of
    // Tfdm, calls `revisar` (which opens the posting review) and then builds the voucher in
    // a transaction of its own. A refusal kept in `hecha` is thrown after the complaints.
    // Answers the posting record, 0 when there is none (then neither review nor voucher).
    int termine_contabilizacion(const Contabilizacion& hecha, int tido, int iddoc,
                                const std::function<void()>& revisar);

    // The posting of a stored document as every window runs it after choosing the
    // interface, in a transaction of its own: contabilice_en, the commit, and then
    // termine_contabilizacion.
    int contabilice_documento(int tido, int iddoc, int idinter,
                              const std::function<void()>& revisar);

    // The posting of the debit note that accompanies a stored transfer or withdrawal
    // (`tido`, `iddoc`), in the transaction that stores them and under a savepoint of its
    // own, as contabilice_en: through the debit-note interface of the note's account and
    // prefix when there is exactly one. With none or several, `queja` tells the clerk why
    // the note was not posted; it stays without posting record, pending, for its posting
    // from its consultation. `nota` is 0 when the document took no note along.
    struct NotaAcompanante {
        int nota = 0;
        QString queja;
        Contabilizacion hecha;
    };
    NotaAcompanante contabilice_nota_en(fb::Transaction& tra, int tido, int iddoc);
    // The rest of that posting once committed, as termine_contabilizacion.
    void termine_nota(const NotaAcompanante& nota, const std::function<void()>& revisar);

    // The interface list of abre_interfaz (ID, NOMBRE), open only while the clerk chooses;
    // the chosen interface is its current row.
    DataSet& interfaces() const { return *interfaces_; }

    // Document slot of a kind (71 to 77): the identifier, as text, of the document that the
    // kind's consultation or print window is to show.
    QString slot(int tido) const;
    void setSlot(int tido, const QString& id);
    void clearSlots();

    // The account (CUBA_COD, as text) that the accounts list hands to the edit window.
    QString cuentaModificar;
    // Account slot: the account (CUBA_COD, as text) that the balance summary hands to the
    // account movement window, which empties it on opening.
    QString cuentaMovimiento;

    // The deposited-cheque selection: the returned-cheque window writes the account whose
    // cheques the deposited-cheques window lists, and that window writes the bank, account
    // and number of the cheque chosen.
    struct SeleccionCheque {
        QString cuenta; // CUBA_COD, as text
        QString banco;
        QString cuentaCheque;
        QString numero;
    } seleccionCheque;

private:
    Tfdm& dm_;
    DataSet* interfaces_;
    std::array<QString, 7> slots_;
};

} // namespace qv
