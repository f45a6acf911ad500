#pragma once

#include "platform/PageExport.h"
#include "printing/PrintMembers.h"

#include <QDialog>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace qv {

class AppContext;
class DataSet;

// The document print window of one kind (the cheque's "Imprimir cheques" and its six
// companions): it takes the document named by the kind's slot when it is created and, on
// F2, draws it from the print format of its kind and prefix and sends it to the printer, or
// where the output options window says when documents are previewed.
class Tfimprimedocumento : public QDialog {
    Q_OBJECT
public:
    using Record = std::map<QString, Value>; // by upper-case column name

    // Reads the kind's slot, the annulled flag, the posting lines, the company (and the
    // branch) and, for some kinds, the document. Database errors are thrown.
    Tfimprimedocumento(AppContext& app, int tido, QWidget* parent = nullptr);
    ~Tfimprimedocumento() override;

    // Opens the print window of a kind modally on the document of its slot; errors go to the
    // error service.
    static void imprime(AppContext& app, int tido, QWidget* parent);

    const PrintMember& member() const { return member_; }
    const QString& documentId() const { return id_; }
    bool annulled() const { return anulado_; }

    // F2: prints the document (at most once, except the cheque window).
    void imprimir();

    // Where a drawn print goes; by default the printer, the preview or the file that the
    // options say. Kept for the tests and the benchmark to look at what was drawn.
    std::function<void(const PageDocument&, const OutputOptions&)> output;
    const std::optional<PageDocument>& lastPrint() const { return last_; }

    QPushButton* printButton() const { return print_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void readDocument();
    std::vector<Record> read(const QString& sql, const QString& name, bool general = false);
    std::optional<PrintValue> headerValue(const QString& key) const;
    std::optional<PrintValue> commonValue(const QString& key) const;
    static std::optional<PrintValue> keyValue(const std::vector<PrintKey>& keys, const Record& row,
                                              const QString& key);
    QString auditValue(const QString& column) const;
    // Draws the document; answers the keys of the values that did not fit the format.
    QStringList draw(class PageCanvas& canvas, const PrintFormat& format);
    void finish();

    AppContext& app_;
    const PrintMember& member_;
    QString id_;
    bool anulado_ = false;
    std::vector<Record> document_;
    std::vector<Record> posting_;
    Record company_;
    std::optional<Record> branch_;
    std::map<QString, QString> audit_;
    std::optional<PageDocument> last_;
    QLabel* label_;
    QPushButton* print_;
    QPushButton* cancel_;
};

} // namespace qv
