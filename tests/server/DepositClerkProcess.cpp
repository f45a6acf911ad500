// One clerk at the deposit window, for the test that puts two clerks to work on the same
// cash-box documents against the server, on the installation the user's settings name:
//   quorvan-consignador-prueba USER PASSWORD ACCOUNT
// Takes its orders from its input, one a line, and answers each with one line:
//   "deposito BANCO"  a new line, F8, "todos los de este banco" on a document of BANCO in the
//                     first box and Enter: "lineas N", the lines the deposit holds;
//   "grabar"          F2: "guardada ID" when the deposit was stored and the window went on to
//                     the next one, otherwise "rechazada N TEXT": the lines the window still
//                     holds and the last message the clerk read;
//   "caja BANCO"      F8 on the current line, then Esc: "pendientes N", the documents of BANCO
//                     the cash-box documents window lists;
//   "fin"             ends with 0.
#include "data/Tfdmbnc.h"
#include "documents/Tfconsignacion.h"
#include "documents/Tfdocencaja.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "server/ClerkAtWindow.h"
#include "support/ChequeClerk.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <memory>


using namespace qv;

namespace {

class DepositClerk {
  public:
    DepositClerk(test::ChequeClerk& clerk, const ChildContext& context, const QString& codcta)
        : clerk_(clerk), area_(*context.area) {
        // The deposit stored is the one the print window is asked to show.
        clerk.app().printDocument = [this, &clerk](int tido, QWidget*) {
            printed_ = clerk.app().dmbnc().slot(tido);
        };
        window_ = new Tfconsignacion(clerk.app(), context);
        window_->open();
        window_->accountBox()->setFocus();
        QTest::keyClicks(window_->accountBox(), codcta);
        QTest::keyClick(window_->accountBox(), Qt::Key_Tab);
    }
    ~DepositClerk() { delete window_; }

    QString deposit(const QString& banco) {
        DataGrid* grid = window_->grid();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        Tfdocencaja* docs = boxDocuments();
        if (!docs) return "sin ventana " + lastMessage();
        if (docs->documents().locate("DPCA_BANCO", {banco})) {
            QTest::keyClick(docs->sameBankButton(), Qt::Key_Space);
            docs->grid()->setFocus();
            QTest::keyClick(docs->grid(), Qt::Key_Return);
        } else {
            QTest::keyClick(docs->grid(), Qt::Key_Escape);
        }
        backToDeposit();
        return "lineas " + QString::number(window_->lines().recordCount());
    }

    QString save() {
        const qsizetype seen = clerk_.messages().size();
        printed_.clear();
        window_->grid()->setFocus();
        QTest::keyClick(window_->grid(), Qt::Key_F2);
        QApplication::processEvents();
        if (!printed_.isEmpty() && window_->document().value("CONS_ID").toInt() == 0 &&
            window_->lines().isEmpty())
            return "guardada " + printed_;
        return QString("rechazada %1 %2")
            .arg(window_->lines().recordCount())
            .arg(clerk_.messages().size() > seen ? lastMessage() : QString());
    }

    QString pending(const QString& banco) {
        Tfdocencaja* docs = boxDocuments();
        if (!docs) return "sin ventana " + lastMessage();
        const DataSet& list = docs->documents();
        int listed = 0;
        for (int row = 0; row < list.recordCount(); ++row)
            if (list.valueAt(row, list.fieldIndex("DPCA_BANCO")).toString() == banco) ++listed;
        QTest::keyClick(docs->grid(), Qt::Key_Escape);
        backToDeposit();
        return "pendientes " + QString::number(listed);
    }

  private:
    // F8 on the grid: the cash-box documents window of the current line's box.
    Tfdocencaja* boxDocuments() {
        window_->grid()->setFocus();
        QTest::keyClick(window_->grid(), Qt::Key_F8);
        for (QMdiSubWindow* w : area_.subWindowList())
            if (auto* docs = qobject_cast<Tfdocencaja*>(w)) {
                docs->grid()->setFocus();
                return docs;
            }
        return nullptr;
    }
    void backToDeposit() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        area_.setActiveSubWindow(window_);
        QApplication::processEvents();
    }
    QString lastMessage() const {
        return clerk_.messages().isEmpty() ? QString() : clerk_.messages().last().simplified();
    }

    test::ChequeClerk& clerk_;
    QMdiArea& area_;
    Tfconsignacion* window_ = nullptr;
    QString printed_;
};

} // namespace

int main(int argc, char** argv) {
    return test::runClerkAtWindow(
        argc, argv, "quorvan-consignador-prueba USUARIO CLAVE CUENTA",
        [](test::ChequeClerk& clerk, const ChildContext& context,
           const QString& account) -> test::OrderAnswer {
            auto deposits = std::make_shared<DepositClerk>(clerk, context, account);
            return [deposits](const QString& verb, const QStringList& args) {
                const QString banco = args.value(0);
                if (verb == "deposito") return deposits->deposit(banco);
                if (verb == "grabar") return deposits->save();
                if (verb == "caja") return deposits->pending(banco);
                return "orden desconocida " + verb;
            };
        });
}
