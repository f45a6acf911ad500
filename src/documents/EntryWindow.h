#pragma once

#include "data/EntryNumbering.h"
#include "documents/EntryKinds.h"
#include "platform/ChildWindow.h"
#include "platform/DataWidgets.h"

#include <QComboBox>
#include <QStringList>

#include <functional>
#include <map>

class QLineEdit;
class QPushButton;

namespace qv {

class AppContext;
class DataSet;
class FormBuilder;
class NotaDebitoGroup;

// A drop-down of prefixes over a document's prefix field: offers the texts it is given and
// writes the one chosen.
class PrefixBox : public QComboBox, public DataControl {
    Q_OBJECT
  public:
    explicit PrefixBox(QWidget* parent = nullptr);
    void setPrefixes(const QStringList& prefixes);
    void refresh() override;

  private:
    bool loading_ = false;
};

// The entry window of a bank document: one document at a time, a single row of the kind's
// table in a cached dataset. The account, the prefix and the number follow the numbering
// steps, the date the lock-date check, the amounts the kind's computations and the third
// party its name; F2 saves, posts, prints and starts the next document; Esc discards
// the document and closes the window.
//
// A member window names its kind, adds its own controls and handlers in its constructor
// and calls start() last.
class EntryWindow : public ChildWindow, private EntryNumbering::Host {
    Q_OBJECT
  public:
    ~EntryWindow() override;

    const EntryKind& kind() const { return kind_; }
    AppContext& app() const { return app_; }
    DataSet& document() const { return *document_; }
    DataSet& accounts() const { return *accounts_; }

    // The save sequence (F2, "F2: Grabar").
    void save();
    // Discards the document and closes the window (Esc, "Esc:Cancelar").
    virtual void cancelDocument();

    // Controls, by the column they show.
    LookupBox* accountBox() const { return accountBox_; }
    QLineEdit* accountNumber() const { return accountNumber_; }
    PrefixBox* prefixBox() const { return prefixBox_; }
    DataEdit* edit(const QString& column) const;
    // A data-aware field bound to a column of the document, known to edit(); a plain
    // DataEdit when none is given.
    DataEdit* addEdit(const QString& column, DataEdit* edit = nullptr);
    // The accompanying debit note of a transfer or a withdrawal, or null.
    NotaDebitoGroup* nota() const { return nota_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    // Runs `step`; an error goes to the error service and false is answered.
    bool guarded(const std::function<void()>& step);
    void inform(const QString& text) const;

  protected:
    EntryWindow(AppContext& app, const ChildContext& context, int tido);

    // Builds the form and opens the window's data; the member's constructor calls it last.
    void start();

    // The rows of the form in tab order; a member adds its own among the shared ones.
    virtual void layoutRows(FormBuilder& form);
    void addAccountRow(FormBuilder& form, const QString& label);
    void addDateRow(FormBuilder& form);
    void addNumberRow(FormBuilder& form);
    // Disbursement, concept, third party, amount, tax and levy, as the kind has them.
    void addDocumentRows(FormBuilder& form);
    // The third party's NIT and name, with the button of the third-party search.
    void addThirdPartyRow(FormBuilder& form, const QString& label);
    // The group of the accompanying debit note, which follows the account chosen.
    void addNoteGroup(FormBuilder& form, const QString& checkCaption);

    // Runs after the values of a new document are set.
    virtual void recordStarted() {}
    // Runs each time the document has been read, before a new one is started in it.
    virtual void documentOpened() {}
    // Step 2 of the save: the document holds an amount (its message shown when not).
    virtual bool readyToSave();
    // Runs after the third party's NIT changed and its name was written (empty when no
    // third party has that NIT): tells the clerk of a NIT that names nobody.
    virtual void thirdPartyNamed(const QString& nit, const QString& nombre);

    // Reads the account's prefixes again and offers them; the document keeps its prefix.
    void refreshPrefixes();
    // The number box of an account lookup: the account's CUBA_NUMERO, or empty.
    QString accountNumberOf(const Value& cuenta) const;
    DataEdit* numberEdit() const { return numberEdit_; }

    void configurarProviders() override;
    void activated() override;
    bool windowKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // EntryNumbering::Host
    void setPrefix(const QString& prefix) override;
    void setNumber(const QString& number) override;
    void setNumberReadOnly(bool readOnly) override;
    void openConsultation() override;

    void openDocument();
    void newRecord();
    void accountChanged();
    void prefixChanged();
    // Offers in the prefix box the prefixes the numbering steps read.
    void offerPrefixes();
    void numberChanged();
    void dateChanged();
    void nitChanged();
    // Opens the third-party search for this window, `text` searched at once.
    void searchThirdParty(const QString& text);
    void computeTax();
    void computeLevy();
    // Writes a computed amount into `column`; a computation that fails or passes thirteen
    // whole digits empties the field, tells the clerk and holds the save until the amount
    // is computed again or typed.
    void setComputed(const QString& column, const QString& name,
                     const std::function<Decimal()>& compute);
    void nextDocument(const Value& cuenta, const QString& prefijo);

    AppContext& app_;
    const EntryKind& kind_;
    DataSet* document_;
    DataSet* accounts_;
    EntryNumbering numbering_;
    std::map<QString, DataEdit*> edits_;
    LookupBox* accountBox_ = nullptr;
    QLineEdit* accountNumber_ = nullptr;
    PrefixBox* prefixBox_ = nullptr;
    DataEdit* numberEdit_ = nullptr;
    NotaDebitoGroup* nota_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    Value accountShown_; // the account whose prefixes were read and whose number is shown
    std::map<QString, QString> notComputed_; // column → the message that holds the save
};

} // namespace qv
