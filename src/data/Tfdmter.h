#pragma once

#include <QObject>
#include <QString>

namespace qv {

class Tfdm;

// The third-party data module: names of third parties and the selection through which the
// third-party search hands its choice to the window that opened it. One instance for the
// whole run.
class Tfdmter : public QObject {
    Q_OBJECT
  public:
    explicit Tfdmter(Tfdm& dm, QObject* parent = nullptr);

    Tfdm& dm() const { return dm_; }

    // The name (TERC_NOM) of the third party with this identifier; empty when there is none.
    QString nom_tercero(const QString& nit);

    // Third-party selection: the identifier chosen in the third-party search, read and
    // emptied by the window that opened the search.
    QString seleccion;

  private:
    Tfdm& dm_;
};

} // namespace qv
