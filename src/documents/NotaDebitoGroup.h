#pragma once

#include "data/EntryNumbering.h"

#include <QGroupBox>

#include <vector>

namespace qv {

class CheckField;
class DataEdit;
class EntryWindow;
class PrefixBox;

// The debit note that accompanies a transfer or a withdrawal: its prefix, number, amount,
// tax rate and tax, kept in the document's own row. The prefixes offered are the account's
// debit-note prefixes, inactive ones included; the number is the prefix's counter, neither
// completed nor checked here. The check box is the document's note flag: ticked, the server
// creates the note with the document; clear, there is no note, its fields are disabled and
// the levy leaves its amount out.
class NotaDebitoGroup : public QGroupBox {
    Q_OBJECT
  public:
    NotaDebitoGroup(EntryWindow& window, const QString& checkCaption);

    // Reads the account's debit-note prefixes and chooses the first; the prefix and number
    // of the previous account never stay.
    void accountChanged(int cuenta);
    // The server refused to store the document: when another note holds the note's number
    // now, the number becomes its prefix's counter as it now stands.
    void saveRefused();

    CheckField* check() const { return check_; }
    PrefixBox* prefixBox() const { return prefixBox_; }

  private:
    void readPrefixes();
    void prefixChanged();
    // The note's fields are enabled while the note flag is ticked.
    void enableFields();

    EntryWindow& window_;
    CheckField* check_;
    std::vector<QWidget*> fields_;
    PrefixBox* prefixBox_;
    DataEdit* number_;
    int cuenta_ = 0;
    std::vector<EntryNumbering::Prefix> prefixes_;
};

} // namespace qv
