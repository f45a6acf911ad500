#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace qv {

class Tfdm;

// The third-party data module: names of third parties, the NIT check digit and the
// hand-over values of the third-party search. One instance for the whole run.
class Tfdmter : public QObject {
    Q_OBJECT
  public:
    explicit Tfdmter(Tfdm& dm, QObject* parent = nullptr);

    Tfdm& dm() const { return dm_; }

    // The name (TERC_NOM) of the third party with this identifier; empty when there is none.
    QString nom_tercero(const QString& nit);
    // The name of a customer (a third party marked customer with its customer row); empty
    // when there is none.
    QString nombre_cliente(const QString& nit);
    // True when a third party has this identifier.
    bool existe_nit(const QString& nit);
    // The check digit "0" to "9" of a NIT of the tax office's modulo-11 rule, blanks around
    // it not counting; empty for an empty NIT, one holding anything but digits or one of
    // more than fifteen digits (the rule has fifteen weights).
    static QString dv(const QString& nit);

    // Third-party selection: the identifier and the name chosen in the third-party search.
    QString seleccion;
    QString seleccionNombre;
    // The window that opened the search to choose a third party; only it takes the choice.
    QPointer<QObject> solicitante;
    // Opens the search for `window`: whatever was chosen for another window is dropped.
    void solicite(QObject* window);
    // The identifier chosen for `window`, emptied once taken; empty when the search was not
    // opened by `window` or nothing was chosen.
    QString tome_seleccion(const QObject* window);

    // The third party (its NIT) that the search hands to "Modificar tercero".
    QString terceroEditar;

  private:
    Tfdm& dm_;
};

} // namespace qv
