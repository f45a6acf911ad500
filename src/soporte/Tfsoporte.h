#pragma once

#include "platform/ChildWindow.h"

class QPushButton;

namespace qv {

class AppContext;
class DataSet;
class DateEdit;
class LookupBox;
class MemoEdit;
class RadioField;
class TimeEdit;
class DataEdit;

// "Nuevo evento de soporte": one support event, started on today, now, the banks module
// (11) and "Pendiente". The options offered are those of the module chosen. OK (F2) stores
// the event, which the server numbers, and closes; a subject of blanks is no subject, and
// a refusal of the server keeps the window open with what was typed. Cancel (Esc) and
// closing abandon the event. Keys act only without Shift, Ctrl or Alt.
class Tfsoporte : public ChildWindow {
    Q_OBJECT
  public:
    static constexpr int kModuloBancos = 11;

    Tfsoporte(AppContext& app, const ChildContext& context);

    DataSet* soporte() const { return soporte_; }
    DataSet* opciones() const { return opciones_; }
    DateEdit* fecha() const { return fecha_; }
    TimeEdit* hora() const { return hora_; }
    LookupBox* asesor() const { return asesor_; }
    LookupBox* modulo() const { return modulo_; }
    LookupBox* opcion() const { return opcion_; }
    DataEdit* tema() const { return tema_; }
    MemoEdit* diagnostico() const { return diagnostico_; }
    MemoEdit* respuesta() const { return respuesta_; }
    MemoEdit* pendiente() const { return pendiente_; }
    RadioField* estado() const { return estado_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

  protected:
    void configurarProviders() override;
    bool windowKey(QKeyEvent* event) override;

  private:
    void nuevoEvento();
    void moduloCambiado();
    void grabar();
    void cancelar();

    AppContext& app_;
    DataSet* soporte_;
    DataSet* asesores_;
    DataSet* modulos_;
    DataSet* opciones_;
    DateEdit* fecha_;
    TimeEdit* hora_;
    LookupBox* asesor_;
    LookupBox* modulo_;
    LookupBox* opcion_;
    DataEdit* tema_;
    MemoEdit* diagnostico_;
    MemoEdit* respuesta_;
    MemoEdit* pendiente_;
    RadioField* estado_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace qv
