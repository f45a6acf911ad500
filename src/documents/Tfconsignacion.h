#pragma once

#include "documents/EntryWindow.h"

namespace qv {

class DataGrid;
class DataNavigator;

// The deposit window "Consignación": the header of the entry base and the lines of the
// deposit (CONSIGNA_DETALLE), nested in the header and applied with it. A line is a payment
// document taken from a cash box: cash typed against the box's balance, or a cheque, card
// voucher or other document looked up among the box's pending documents, typed or picked in
// the cash-box documents window (F8, double click). The server marks the box documents as
// deposited when the lines are stored.
class Tfconsignacion : public EntryWindow {
    Q_OBJECT
  public:
    Tfconsignacion(AppContext& app, const ChildContext& context);

    DataSet& lines() const { return *lines_; }
    DataSet& boxes() const { return *boxes_; }
    DataSet& methods() const { return *methods_; }
    DataGrid* grid() const { return grid_; }
    DataNavigator* navigator() const { return navigator_; }
    // The number of the last line given in this deposit.
    int itemCounter() const { return items_; }

    // Esc: with unsaved lines, only when the clerk confirms.
    void cancelDocument() override;

  protected:
    void layoutRows(FormBuilder& form) override;
    void recordStarted() override;
    void documentOpened() override;
    // Save steps 2 and 3: the line being typed is posted or dropped; a deposit without
    // lines is refused.
    bool readyToSave() override;
    void activated() override;
    bool windowKey(QKeyEvent* event) override;

  private:
    void newLine();
    bool lineChecks();
    void amountChanged();
    void documentChanged();
    // The box's cash for the line's date less the other cash lines of this deposit from
    // the same box; the message is shown when it is below `monto`.
    Decimal cashAvailable(const Decimal& monto, const QDate& fecha);
    void openBoxDocuments();
    void takeSelection();
    void focusLine();

    DataSet* lines_;
    DataSet* boxes_;
    DataSet* methods_;
    DataGrid* grid_ = nullptr;
    DataNavigator* navigator_ = nullptr;
    int items_ = 0;
    bool cashCheck_ = false; // armed for each new line, disarmed after a correction
    bool headerPosted_ = false;
    bool handingOver_ = false; // the line's document is being written: check it once, after
};

} // namespace qv
