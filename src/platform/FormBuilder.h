#pragma once

#include <QString>

#include <initializer_list>
#include <vector>

class QAbstractButton;
class QGridLayout;
class QLabel;
class QWidget;

namespace qv {

// Declares a window's labelled controls in tab order, a few lines per window:
//
//   FormBuilder form(body);
//   form.row("&Cuenta:", {cuenta, numeroCuenta}, crearCuenta)
//       .row("&Fecha:", fecha)
//       .row("Concepto:", concepto)
//       .wide(grid)
//       .buttons({grabar, cancelar});
//
// Labels sit in the first column with their mnemonic leading to the row's first field;
// the fields of a row share the second column. The tab order is the order of declaration.
// Trailing buttons (the small buttons beside a field) are clicked, not tabbed to.
class FormBuilder {
public:
    explicit FormBuilder(QWidget* parent);

    FormBuilder& row(const QString& label, QWidget* field, QAbstractButton* trailing = nullptr);
    FormBuilder& row(const QString& label, std::initializer_list<QWidget*> fields,
                     QAbstractButton* trailing = nullptr);
    // A control across both columns (a grid, a group of radio buttons, a panel).
    FormBuilder& wide(QWidget* widget);
    // The bottom row of buttons, aligned to the right, in tab order after the fields.
    FormBuilder& buttons(std::initializer_list<QAbstractButton*> buttons);

    QGridLayout* layout() const { return grid_; }
    QLabel* label(int row) const { return labels_.at(row); }
    // The controls in tab order.
    const std::vector<QWidget*>& tabOrder() const { return chain_; }

private:
    void follow(QWidget* widget);

    QWidget* parent_;
    QGridLayout* grid_;
    int rows_ = 0;
    std::vector<QLabel*> labels_;
    std::vector<QWidget*> chain_;
};

} // namespace qv
