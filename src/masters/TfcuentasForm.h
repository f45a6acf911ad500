#pragma once

#include "platform/ChildWindow.h"

#include <QString>

#include <initializer_list>

class QCheckBox;
class QPushButton;

namespace qv {

class AppContext;
class CheckField;
class DataEdit;
class DataSet;
class NumberEdit;
class RadioField;

// True when voucher lines name the account (it has movements); a failure of the server is
// thrown.
bool tieneMovimientos(AppContext& app, const QString& cuenta);

// The fields that "Nueva cuenta" and "Modificar cuenta" share over rows of CUENTAS: code,
// name, type, third-party and centre flags, retention with its percentage and minimum base,
// and the inflation adjustments. Ticking the retention flag while editing makes the account
// ask for a third party and opens percentage and base; clearing it empties and closes them.
// "Aj&ustable:" opens the adjustment account, the correction account and the nature, and
// cleared empties both accounts. Each account is checked as it is typed ("?" + text looks it
// up). "Inventario" (F11) opens the articles list; F2 saves, Esc cancels and closes. Keys
// act only without Shift, Ctrl and Alt.
class FormaCuenta : public ChildWindow {
    Q_OBJECT
  public:
    DataSet& cuentas() const { return *cuentas_; }
    DataEdit* codigo() const { return codigo_; }
    DataEdit* nombre() const { return nombre_; }
    RadioField* tipo() const { return tipo_; }
    CheckField* terceros() const { return terceros_; }
    CheckField* centros() const { return centros_; }
    CheckField* retencion() const { return retencion_; }
    NumberEdit* porcentaje() const { return porcentaje_; }
    NumberEdit* baseMinima() const { return baseMinima_; }
    QCheckBox* ajustable() const { return ajustable_; }
    DataEdit* cuentaAjuste() const { return cuentaAjuste_; }
    DataEdit* cuentaCorreccion() const { return cuentaCorreccion_; }
    RadioField* naturaleza() const { return naturaleza_; }
    QPushButton* inventarioButton() const { return inventario_; }
    QPushButton* grabarButton() const { return grabar_; }
    QPushButton* cancelarButton() const { return cancelar_; }

  protected:
    FormaCuenta(AppContext& app, const ChildContext& context, const QString& caption, QSize size,
                const QString& centrosCaption);

    // Lays the form out: the fields, then the buttons "Inventario", `propios`, "F2: Grabar",
    // "Esc: Cancelar" and `finales`.
    void dispongaForma(std::initializer_list<QPushButton*> propios,
                       std::initializer_list<QPushButton*> finales);
    // What is typed written and the checks of saving: the name, and both adjustment accounts
    // or neither. False after the message that says why.
    bool revise();
    // The controls as the current account stands: "Aj&ustable:" ticked exactly when it has
    // an adjustment account, with its fields open accordingly; percentage and base open
    // exactly for a retention account.
    void muestreCuenta();

    virtual void grabar() = 0;
    bool windowKey(QKeyEvent* event) override;

    AppContext& app_;

  private:
    void retencionCambiada();
    void ajustableMarcado(bool marcado);
    void abraAjustes(bool abiertos);
    void inventario();

    DataSet* cuentas_;
    DataEdit* codigo_;
    DataEdit* nombre_;
    RadioField* tipo_;
    CheckField* terceros_;
    CheckField* centros_;
    CheckField* retencion_;
    NumberEdit* porcentaje_;
    NumberEdit* baseMinima_;
    QCheckBox* ajustable_;
    DataEdit* cuentaAjuste_;
    DataEdit* cuentaCorreccion_;
    RadioField* naturaleza_;
    QPushButton* inventario_;
    QPushButton* grabar_;
    QPushButton* cancelar_;
};

} // namespace qv
