#pragma once

#include "documents/EntryKinds.h"
#include "platform/ChildWindow.h"

#include <QString>

#include <map>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class AppContext;
class DataEdit;
class DataGrid;
class DataSet;
class FormBuilder;
class LookupBox;

// What the consultation window of one kind holds beyond its entry kind.
struct ConsultaKind {
    int tido;
    QSize size;
    int accessOption;      // option of "BANCOS" tested at opening; 0: none
    QString notFound;      // told when the slot names no stored document
    bool clearsSlot;       // the kind's slot is emptied once read
    bool closesAfterPrint; // the window closes after a reprint
    QString leaveCaption;
};
const ConsultaKind& consultaKind(int tido);

// The consultation window of a bank document: the stored document named by its kind's slot
// in Tfdmbnc, shown read-only (nothing of it is ever applied), with the red "Anulado" stamp
// when it is annulled. F2 reprints it; F11 posts it when it has no voucher, or hands its
// voucher to the voucher editor when it has one; Esc closes it. What it shows is read once,
// at opening.
//
// A member window names its kind, adds its own rows and calls start() last.
class ConsultaWindow : public ChildWindow {
    Q_OBJECT
  public:
    const EntryKind& kind() const { return kind_; }
    const ConsultaKind& consulta() const { return consulta_; }
    AppContext& app() const { return app_; }
    DataSet& document() const { return *document_; }
    DataSet& accounts() const { return *accounts_; }
    // The document's identifier; 0 when none was found.
    int documentId() const { return id_; }

    // F2, "F2: Imprimir".
    void reprint();
    // F11, "F11:Contabilidad".
    void accounting();

    // The field showing a column of the document, or null.
    DataEdit* edit(const QString& column) const;
    QLabel* stamp() const { return stamp_; }
    // Who stored, annulled, deleted or posted the document again, when, and the reason given.
    DataSet& history() const { return *history_; }
    QLineEdit* accountNumber() const { return accountNumber_; }
    QPushButton* printButton() const { return printButton_; }
    QPushButton* accountingButton() const { return accountingButton_; }
    QPushButton* leaveButton() const { return leaveButton_; }

  protected:
    ConsultaWindow(AppContext& app, const ChildContext& context, int tido);

    // Builds the form and reads the document; the member's constructor calls it last. False
    // when the window refused itself or found nothing: it is closing then.
    bool start();

    // The rows of the form; a member adds its own among the shared ones.
    virtual void layoutRows(FormBuilder& form);
    // Runs once the document was read.
    virtual void documentRead() {}
    void addAccountRow(FormBuilder& form, const QString& label, const QString& column,
                       QLineEdit** number = nullptr);
    void addNumberRow(FormBuilder& form);
    void addDateRow(FormBuilder& form);
    // Disbursement, concept, third party, amount, tax and levy, and the accompanying debit
    // note, as the kind has them.
    void addDocumentRows(FormBuilder& form);
    // A read-only field of a column, known to edit().
    DataEdit* addEdit(const QString& column, DataEdit* edit = nullptr);
    // The number of an account of the account list, or empty.
    QString accountNumberOf(const Value& cuenta) const;

    void configurarProviders() override;
    bool windowKey(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool readDocument();
    void placeStamp();

    AppContext& app_;
    const EntryKind& kind_;
    const ConsultaKind& consulta_;
    DataSet* document_;
    DataSet* accounts_;
    DataSet* history_;
    int id_ = 0;
    std::map<QString, DataEdit*> edits_;
    std::map<QString, QLineEdit*> accountNumbers_; // account column → its number box
    QLineEdit* accountNumber_ = nullptr;
    QLabel* stamp_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* accountingButton_ = nullptr;
    QPushButton* leaveButton_ = nullptr;
};

// "Consulta de Cheques".
class Tfconscheques : public ConsultaWindow {
    Q_OBJECT
  public:
    Tfconscheques(AppContext& app, const ChildContext& context);
};

// "Consulta de cargos en cuenta ".
class Tfconsnotasdebito : public ConsultaWindow {
    Q_OBJECT
  public:
    Tfconsnotasdebito(AppContext& app, const ChildContext& context);
};

// "Consulta de notas crédito bancos".
class Tfconsnotascredit : public ConsultaWindow {
    Q_OBJECT
  public:
    Tfconsnotascredit(AppContext& app, const ChildContext& context);
};

// "Consulta de Retiros", with its accompanying debit note.
class Tfconsretiros : public ConsultaWindow {
    Q_OBJECT
  public:
    Tfconsretiros(AppContext& app, const ChildContext& context);
};

// "Consulta de Transferencias": origin and destination accounts, and the accompanying
// debit note.
class Tfconstransferencia : public ConsultaWindow {
    Q_OBJECT
  public:
    Tfconstransferencia(AppContext& app, const ChildContext& context);

  protected:
    void layoutRows(FormBuilder& form) override;
};

// "Consulta de devolución de cheques": the returned cheque, who it was received from and
// whether it was charged to the receivables.
class Tfconsdevolucioncheque : public ConsultaWindow {
    Q_OBJECT
  public:
    Tfconsdevolucioncheque(AppContext& app, const ChildContext& context);

    QLineEdit* depositBox() const { return deposit_; }

  protected:
    void layoutRows(FormBuilder& form) override;
    void documentRead() override;

  private:
    QLineEdit* deposit_ = nullptr;
};

// "Consulta de Consignaciones": the deposit and a read-only grid of its lines.
class Tconsconsignaban : public ConsultaWindow {
    Q_OBJECT
  public:
    Tconsconsignaban(AppContext& app, const ChildContext& context);

    DataSet& lines() const { return *lines_; }
    DataGrid* grid() const { return grid_; }

  protected:
    void layoutRows(FormBuilder& form) override;
    void documentRead() override;
    void activated() override;

  private:
    DataSet* lines_;
    DataSet* methods_;
    DataGrid* grid_ = nullptr;
};

} // namespace qv
