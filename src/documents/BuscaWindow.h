#pragma once

#include "platform/ChildWindow.h"

#include <QSize>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace qv {

class AppContext;
class DataGrid;
class DataNavigator;
class DataSet;

// What the search window of one document kind lists and how it annuls.
struct BuscaKind {
    enum class Type { Text, Date, Number };
    struct Choice {
        QString caption;
        QString column;
        Type type;
    };
    struct Column {
        QString field;
        QString title;
        int width;
        bool money = false; // "#,###.00", summed in the footer over the whole list
        bool check = false; // a check box ticked for "S"
    };

    int tido;
    QString className;
    QString caption;
    QSize size;
    QString baseQuery; // followed by the account code
    QString baseEnd;   // closes the base query after the account code
    std::vector<Choice> choices;
    QString activationOrder;
    int annulOption;
    int consultKey;
    QString exportName;
    QString printTitle;
    std::vector<Column> columns;
    QString idField;
    QString prefixField;
    QString numberField;
    QString annulledField;
    QString annulQuestion;
    bool questionNumberOnly; // the annul question names the number alone
    QString annulStatement;
    QString deleteQuestion;
    QString deleteStatement;
    bool paintsOwed = false; // a row whose SALDO equals its MONTO is red
};
const BuscaKind& buscaKind(int tido);

// The bank accounts listed (CUBA_COD, CUBA_CODCTA, CUBA_NUMERO, in the order of their code)
// offered in a drop-down as "code  number", with CUBA_COD as each item's data.
void offerAccounts(QComboBox* box, DataSet& accounts);
// Their text, read by the windows that offer them.
inline const char* const kAccountsList =
    "select cuba_cod, cuba_codcta, cuba_numero from cuentas_banco order by cuba_codcta";

// The search window of a kind of bank document: the kind's documents in one account,
// filtered by a text typed for the chosen column (from it on, or anywhere in the column),
// listed in that column's order on an account change and on "&Buscar" and by date on every
// activation, with the money columns summed over the whole list. F4 (F2 in some kinds) or a
// double click consults the current document; F3 annuls it and, for an administrator, deletes
// an annulled one, after asking for the reason when the setting says so.
class BuscaWindow : public ChildWindow {
    Q_OBJECT
  public:
    BuscaWindow(AppContext& app, const ChildContext& context, int tido);

    const BuscaKind& kind() const { return kind_; }

    // The list's text for the account, the chosen column, the typed text and the position
    // rule; the typed text is the parameter TEXTO. No order.
    static QString compose(const BuscaKind& kind, int account, int choice, bool filtered,
                           bool anywhere);
    // The value of TEXTO for the typed text.
    static QString parameter(const QString& text, bool anywhere);

    // Lists in the order of the chosen column (account change, "&Buscar").
    void search();
    // Lists by date (every activation).
    void listByDate();
    // F4 (or F2), "F4:Consultar", double click.
    void consult();
    // F3, "F3: Anular".
    void annul();
    // "F5:Continuar" of the reason panel.
    void continueWithReason();

    QComboBox* accountBox() const { return account_; }
    QRadioButton* choiceButton(int choice) const { return choices_.at(choice); }
    QLineEdit* searchText() const { return text_; }
    QCheckBox* anyPosition() const { return anyPosition_; }
    QPushButton* searchButton() const { return searchButton_; }
    DataGrid* grid() const { return grid_; }
    DataSet& list() const { return *list_; }
    QWidget* reasonPanel() const { return reasonPanel_; }
    QPlainTextEdit* reasonBox() const { return reason_; }
    QPushButton* continueButton() const { return continue_; }
    QPushButton* consultButton() const { return consultButton_; }
    QPushButton* annulButton() const { return annulButton_; }
    // The last annulment action of the window deleted a document.
    bool deleted() const { return deleted_; }
    // The footer of a summed column, as shown.
    QString footer(const QString& field) const;

  protected:
    void configurarProviders() override;
    void activated() override;
    bool windowKey(QKeyEvent* event) override;

  private:
    int chosen() const;
    int currentAccount() const;
    // Opens the list with `order`, and sums its money columns with the same filter.
    void list(const QString& order);
    void sumFooters(const QString& sql, const QString& text);
    // Annuls or deletes the current document; true when it did, with the operation ('A' or
    // 'D') and the document's identifier. `reason` goes into the audit row in the same
    // transaction (none when empty).
    bool annulCurrent(const QString& reason);
    void reload();

    AppContext& app_;
    const BuscaKind& kind_;
    DataSet* accounts_;
    DataSet* list_;
    QComboBox* account_;
    std::vector<QRadioButton*> choices_;
    QLineEdit* text_;
    QCheckBox* anyPosition_;
    QPushButton* searchButton_;
    DataGrid* grid_;
    DataNavigator* navigator_;
    QPushButton* consultButton_;
    QPushButton* annulButton_;
    QPushButton* leaveButton_;
    QWidget* reasonPanel_;
    QPlainTextEdit* reason_;
    QPushButton* continue_;
    QString query_;     // the composed text of the last listing, without its order
    QString queryText_; // its parameter
    bool deleted_ = false;
};

} // namespace qv
