#pragma once

#include <QDialog>

class QPushButton;

namespace qv {

class DataGrid;
class DataSet;

// The interface choice window: the clerk picks the accounting interface to apply among
// those of the interface list, whose current row is the choice when the window accepts.
// F2, Enter or a double click accept; Esc cancels (keys without Shift, Alt or Ctrl).
class Tfpreginterfaz : public QDialog {
    Q_OBJECT
public:
    explicit Tfpreginterfaz(DataSet& interfaces, QWidget* parent = nullptr);

    DataGrid* grid() const { return grid_; }
    QPushButton* acceptButton() const { return accept_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key was one of the window's.
    bool windowKey(QKeyEvent* event);

    DataGrid* grid_;
    QPushButton* accept_;
    QPushButton* cancel_;
};

} // namespace qv
