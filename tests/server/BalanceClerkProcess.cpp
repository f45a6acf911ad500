// One clerk at the transfer window or the balance recalculation, for the test that puts
// clerks saving documents and a clerk recalculating the balances to work at once against
// the server, on the installation the user's settings name:
//   quorvan-saldos-prueba USER PASSWORD ACCOUNT
// Takes its orders from its input, one a line, and answers each with one line:
//   "traslado DESTINATION AMOUNT"  a transfer from ACCOUNT to the account DESTINATION
//                     (codes), saved with F2, pressed again while the window still holds
//                     it as the clerk does after reading the message: "guardado N", the
//                     presses of F2, or "rechazado TEXT", the last message read;
//   "recalcular"      opens "Recálculo de saldos", F5, every question answered Yes:
//                     "cerrada Q" when the window closed, Q the questions asked, or
//                     "abierta TEXT" when it stayed open, TEXT the last message read;
//   "fin"             ends with 0.
#include "balances/Tfchequeosaldos.h"
#include "documents/Tftransferencia.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "server/ClerkAtWindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace qv;

namespace {

constexpr int kMostPresses = 50; // a transfer still refused after these is given up

class BalanceClerk {
  public:
    BalanceClerk(test::ChequeClerk& clerk, const ChildContext& context, const QString& codcta)
        : clerk_(clerk), context_(context), origin_(codcta) {
        clerk.answerYes();
        transfers_ = new Tftransferencia(clerk.app(), context);
        transfers_->open();
    }
    ~BalanceClerk() { delete transfers_; }

    QString transfer(const QString& destination, const QString& amount) {
        context_.area->setActiveSubWindow(transfers_);
        choose(transfers_->accountBox(), origin_);
        choose(transfers_->destinationBox(), destination);
        for (const auto& [column, text] :
             {std::pair{"TRAS_CONCEPTO", QStringLiteral("TRASLADO DE PRUEBA")},
              {"TRAS_MONTO", amount}}) {
            DataEdit* edit = transfers_->edit(column);
            edit->setText(text);
            edit->setModified(true);
            edit->commit();
        }
        int presses = 0;
        while (holdsUnsaved() && presses < kMostPresses) {
            QWidget* field = transfers_->edit("TRAS_CONCEPTO");
            field->setFocus();
            QTest::keyClick(field, Qt::Key_F2);
            QApplication::processEvents();
            ++presses;
        }
        if (holdsUnsaved()) return "rechazado " + lastMessage();
        return "guardado " + QString::number(presses);
    }

    QString recalculate() {
        QPointer<Tfchequeosaldos> w = new Tfchequeosaldos(clerk_.app(), context_);
        w->open();
        const qsizetype seen = clerk_.messages().size();
        w->recalcularButton()->setFocus();
        QTest::keyClick(w->recalcularButton(), Qt::Key_F5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!w) return "cerrada " + QString::number(clerk_.messages().size() - seen);
        const QString last = lastMessage();
        delete w;
        return "abierta " + last;
    }

  private:
    // Chooses the bank account of this code in the box, as picking it from the list does.
    void choose(LookupBox* box, const QString& codcta) {
        DataSet& list = transfers_->accounts();
        if (!list.locate("CUBA_CODCTA", {codcta})) return;
        const int row = box->list()->find(list.value("CUBA_COD"));
        box->setCurrentIndex(row);
        emit box->activated(row);
    }
    bool holdsUnsaved() const {
        const DataSet& d = transfers_->document();
        return !d.fieldIsEmpty(d.fieldIndex("TRAS_MONTO"));
    }
    QString lastMessage() const {
        return clerk_.messages().isEmpty() ? QString() : clerk_.messages().last().simplified();
    }

    test::ChequeClerk& clerk_;
    ChildContext context_;
    QString origin_;
    Tftransferencia* transfers_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    return test::runClerkAtWindow(
        argc, argv, "quorvan-saldos-prueba USUARIO CLAVE CUENTA",
        [](test::ChequeClerk& clerk, const ChildContext& context,
           const QString& account) -> test::OrderAnswer {
            auto balances = std::make_shared<BalanceClerk>(clerk, context, account);
            return [balances](const QString& verb, const QStringList& args) {
                if (verb == "traslado") return balances->transfer(args.value(0), args.value(1));
                if (verb == "recalcular") return balances->recalculate();
                return "orden desconocida " + verb;
            };
        });
}
