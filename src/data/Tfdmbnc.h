#pragma once

#include <QObject>
#include <QString>

#include <array>

namespace qv {

class Tfdm;

// The bank data module: numbering of bank documents and the document slots through which
// windows hand a document to the consultation and print windows of its kind. One instance
// for the whole run.
class Tfdmbnc : public QObject {
    Q_OBJECT
public:
    explicit Tfdmbnc(Tfdm& dm, QObject* parent = nullptr);

    Tfdm& dm() const { return dm_; }

    // A document number of at least six characters: shorter texts get zeros on the left
    // ("45" gives "000045", "" gives "000000"); longer ones come back unchanged.
    static QString complete_numero(const QString& numero);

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

    // Document slot of a kind (71 to 77): the identifier, as text, of the document that the
    // kind's consultation or print window is to show.
    QString slot(int tido) const;
    void setSlot(int tido, const QString& id);
    void clearSlots();

private:
    Tfdm& dm_;
    std::array<QString, 7> slots_;
};

} // namespace qv
