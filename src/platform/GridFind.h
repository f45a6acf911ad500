#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv {

class DataGrid;

// What a grid's find dialog looks for: the text in the shown cells of one column, as a
// part of the cell or as the whole cell (blanks around it and case not counting).
struct GridFindRequest {
    int column = -1;
    QString text;
    bool wholeField = false;
};

// The find dialog of a grid, "Buscar": "Columna:" (the grid's visible columns that show a
// text), "Texto:", "Parte del campo" or "Todo el campo". "&Buscar" (Enter) makes the next
// row that holds the text current and leaves the dialog open for the one after; when no
// row holds it the dialog says so. "Cerrar" (Esc) closes it.
class GridFindDialog : public QDialog {
    Q_OBJECT
  public:
    GridFindDialog(DataGrid& grid, const GridFindRequest& start, QWidget* parent = nullptr);

    GridFindRequest request() const;

    QComboBox* columna() const { return columna_; }
    QLineEdit* texto() const { return texto_; }
    QRadioButton* parte() const { return parte_; }
    QRadioButton* todo() const { return todo_; }
    QPushButton* buscarButton() const { return buscar_; }
    QLabel* resultado() const { return resultado_; }

  private:
    void buscar();

    DataGrid& grid_;
    QComboBox* columna_;
    QLineEdit* texto_;
    QRadioButton* parte_;
    QRadioButton* todo_;
    QPushButton* buscar_;
    QLabel* resultado_;
};

namespace GridFind {

// Ctrl+F in `grid` (outside a cell being typed in) opens its find dialog, modally through
// the grid output's modal runner; the dialog starts from the grid's last request, on the
// current column when that one shows a text.
void attach(DataGrid* grid);
// The next row after the current one whose cell holds the text becomes current (the rows
// not yet fetched read packet by packet, then round from the first row to the current
// one); false when none does.
bool findNext(DataGrid& grid, const GridFindRequest& request);

} // namespace GridFind

} // namespace qv
