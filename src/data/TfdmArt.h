#pragma once

#include <QObject>
#include <QString>

namespace qv {

class Tfdm;

// The articles data module: the description of an article. One instance for the whole run.
// The article code that the articles list hands over lives in Tfdm::articulo.
class TfdmArt : public QObject {
    Q_OBJECT
  public:
    explicit TfdmArt(Tfdm& dm, QObject* parent = nullptr);

    // The description (ARTI_DES) of the article with this code; empty when the code is
    // empty or no article has it.
    QString desc_articulo(const QString& codigo);

  private:
    Tfdm& dm_;
};

} // namespace qv
