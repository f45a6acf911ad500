#pragma once

#include "documents/EntryWindow.h"

class QGroupBox;
class QLabel;

namespace qv {

class CheckField;
class LookupBox;

// The returned-cheque window "Devolución de cheques": the header of the entry base and the
// cheque the bank returned. The cheque's bank, account and number, typed or picked in the
// deposited-cheques window, find the deposit line that carried it into the account (its
// date, amount and cash box) and the receipt that tells who paid with it (the customer and
// the customer's branch). The return is charged to the customer's receivables or to a cash
// box. The server links the return to the deposit line and marks the line returned.
class Tfdevoluciondecheque : public EntryWindow {
    Q_OBJECT
  public:
    Tfdevoluciondecheque(AppContext& app, const ChildContext& context);

    DataSet& boxes() const { return *boxes_; }
    DataSet& branches() const { return *branches_; }
    CheckField* receivablesCheck() const { return receivables_; }
    LookupBox* boxLookup() const { return boxLookup_; }
    LookupBox* branchLookup() const { return branchLookup_; }
    QPushButton* depositedChequesButton() const { return chequesButton_; }

    // Esc: while the window holds a record, only when the clerk confirms.
    void cancelDocument() override;

  protected:
    void layoutRows(FormBuilder& form) override;
    void recordStarted() override;
    void documentOpened() override;
    // After the amount, the customer's NIT.
    bool readyToSave() override;
    // The customer: the concept names it and a customer's branches are offered.
    void thirdPartyNamed(const QString& nit, const QString& nombre) override;
    void activated() override;

  private:
    // Finds the deposit line of the cheque typed, once bank, account and number are there,
    // and the receipt paid with it.
    void findCheque();
    void receivablesChanged();
    void showBranches(bool shown);
    void openDepositedCheques();
    // The cheque chosen in the deposited-cheques window, written whole and searched once.
    void takeSelection();

    DataSet* boxes_;
    DataSet* branches_;
    CheckField* receivables_ = nullptr;
    LookupBox* boxLookup_ = nullptr;
    LookupBox* branchLookup_ = nullptr;
    QLabel* branchLabel_ = nullptr;
    QPushButton* chequesButton_ = nullptr;
    bool writingCheque_ = false;
};

} // namespace qv
