#pragma once

#include "platform/ChildWindow.h"
#include "platform/DataWidgets.h"

#include <QComboBox>

#include <array>

class QPushButton;

namespace qv {

class AppContext;
class DataGrid;
class DataNavigator;
class DataSet;

// A data-aware list of fixed one-letter codes: the account sources of an interface.
// Leaving it emits left().
class SourceBox : public QComboBox, public DataControl {
    Q_OBJECT
public:
    SourceBox(const QStringList& codes, QWidget* parent = nullptr);
    void refresh() override;

signals:
    void left();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool loading_ = false;
};

// What the new-interface and the modification windows share: the interface row with its
// additional accounts, the lists it is chosen from, the account sources with their
// constant accounts, the numbering of additional accounts and saving.
class InterfazForm : public ChildWindow {
    Q_OBJECT
public:
    // The four account lines of an interface, in the order of the window.
    enum Linea { Banco, Iva, Gmf, Base };

    DataSet* interfaz() const { return interfaz_; }
    DataSet* adicionales() const { return adicionales_; }
    LookupBox* documento() const { return documento_; }
    LookupBox* cuenta() const { return cuenta_; }
    LookupBox* prefijo() const { return prefijo_; }
    DataEdit* nombre() const { return nombre_; }
    LookupBox* comprobante() const { return comprobante_; }
    LookupBox* prefijoConta() const { return prefijoConta_; }
    SourceBox* fuente(Linea linea) const { return fuentes_.at(linea); }
    DataEdit* constante(Linea linea) const { return constantes_.at(linea); }
    CheckField* confirmar() const { return confirmar_; }
    DataGrid* gridAdicionales() const { return grid_; }
    DataNavigator* navegador() const { return navegador_; }
    QPushButton* grabar() const { return grabar_; }
    QPushButton* cancelar() const { return cancelar_; }

    // F2: stores the interface with its additional accounts and closes; false (the window
    // stays open) when a field or the server refused it.
    bool grabe();

protected:
    InterfazForm(AppContext& app, const ChildContext& context, QSize size, bool nueva);

    // Shows in "Prefijo:" the prefixes of the interface's kind and account, and in
    // "Prefijo conta:" those of its voucher type.
    void filtrePrefijos();
    void filtrePrefijosConta();
    // The first prefix "Prefijo:" or "Prefijo conta:" lists, empty when none.
    QString primerPrefijo() const;
    QString primerPrefijoConta() const;
    // Enables each constant account whose source is "K".
    void habiliteConstantes();

    bool windowKey(QKeyEvent* event) override;
    void configurarProviders() override;

    AppContext& app_;
    DataSet* tipos_;          // banking document kinds
    DataSet* cuentas_;        // bank accounts
    DataSet* prefijos_;       // document prefixes of every kind and account
    DataSet* comprobantes_;   // voucher types
    DataSet* prefijosConta_;  // accounting prefixes of every voucher type
    DataSet* interfaz_;
    DataSet* adicionales_;
    // The highest item of the additional accounts so far; new lines follow it.
    int ultimoItem_ = 0;

private:
  void fuenteDejada(Linea linea);

  bool nueva_;
  LookupBox* documento_;
  LookupBox* cuenta_;
  LookupBox* prefijo_;
  DataEdit* nombre_;
  LookupBox* comprobante_;
  LookupBox* prefijoConta_;
  std::array<SourceBox*, 4> fuentes_;
  std::array<DataEdit*, 4> constantes_;
  CheckField* confirmar_;
  DataGrid* grid_;
  DataNavigator* navegador_;
  QPushButton* grabar_;
  QPushButton* cancelar_;
};

} // namespace qv
