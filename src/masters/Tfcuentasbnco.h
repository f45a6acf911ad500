#pragma once

#include "platform/ChildWindow.h"

#include <QDate>
#include <QString>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv {

class AppContext;
class DataGrid;
class DataSet;

// "Resumen cuentas": every bank account, inactive ones included, with today's balance and
// the balance over all its movements. The list is searched from a typed value on by code,
// bank or account number, holds at most one packet of rows, and is read again each time
// the window is activated. F5 opens "Crear Cuentas", F4 or a double click "Modificar
// Cuenta" on the current account, F3 deletes an account without movements.
class Tfcuentasbnco : public ChildWindow {
    Q_OBJECT
public:
    enum class Criterio { Codigo, Banco, Numero };

    Tfcuentasbnco(AppContext& app, const ChildContext& context);

    // The window as the entries open it: access option 1 is tested first; refused, the
    // standard refusal is shown and no window is made (nullptr).
    static ChildWindow* abrir(AppContext& app, const ChildContext& context);

    // The list's text: today's balances, the rows from `texto` on by the criterion's
    // column (all rows when empty), ordered by `orden`, at most `filas` rows.
    static QString consulta(const QDate& hoy, Criterio criterio, const QString& texto,
                            const QString& orden, int filas);

    DataSet& cuentas() const { return *cuentas_; }
    DataGrid* grid() const { return grid_; }
    QLineEdit* texto() const { return texto_; }
    QRadioButton* criterio(Criterio c) const;
    QPushButton* buscarButton() const { return buscar_; }
    QPushButton* nuevaButton() const { return nueva_; }
    QPushButton* modificarButton() const { return modificar_; }
    QPushButton* borrarButton() const { return borrar_; }
    QPushButton* salirButton() const { return salir_; }

protected:
    void activated() override;
    bool windowKey(QKeyEvent* event) override;

private:
    // "&Buscar": from the typed value on, ordered by the criterion's column.
    void buscar();
    // Orders by `campo` and reads the list again; the current account stays current.
    void ordene(const QString& campo);
    void relee();
    void nueva();
    void modificar();
    void borrar();
    Criterio criterioElegido() const;

    AppContext& app_;
    DataSet* cuentas_;
    DataGrid* grid_;
    QLineEdit* texto_;
    QRadioButton* porCodigo_;
    QRadioButton* porBanco_;
    QRadioButton* porNumero_;
    QPushButton* buscar_;
    QPushButton* nueva_;
    QPushButton* modificar_;
    QPushButton* borrar_;
    QPushButton* salir_;
    QString orden_ = QStringLiteral("cuba_codcta");
};

} // namespace qv
