// One clerk at the returned-cheque window, for the test that puts two clerks to return the
// same deposited cheques at once against the server, on the installation the user's
// settings name:
//   quorvan-devolutor-prueba USER PASSWORD ACCOUNT
// Takes its orders from its input, one a line, and answers each with one line:
//   "cheque BANCO CUENTA NUMERO"  types the cheque, field by field, and the NIT of a third
//                                 party when the cheque named none: "monto AMOUNT" when the
//                                 window found it, otherwise "no encontrado";
//   "grabar"                      F2: "guardada ID" when the return was stored and the window
//                                 went on to the next one, otherwise "rechazada TEXT", the
//                                 last message the clerk read, the return still in the window;
//   "listados BANCO"              the deposited-cheques window opened from its button, then
//                                 Esc: "listados N", the cheques of BANCO it lists;
//   "fin"                         ends with 0.
#include "data/Tfdmbnc.h"
#include "documents/Texts.h"
#include "documents/Tfchequeconsigna.h"
#include "documents/Tfdevoluciondecheque.h"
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

constexpr const char* kNit = "79456123";

class ReturnClerk {
  public:
    ReturnClerk(test::ChequeClerk& clerk, const ChildContext& context, const QString& codcta)
        : clerk_(clerk), area_(*context.area) {
        clerk.app().printDocument = [this, &clerk](int tido, QWidget*) {
            printed_ = clerk.app().dmbnc().slot(tido);
        };
        clerk.app().reviewPosting = [](QWidget*) {};
        window_ = new Tfdevoluciondecheque(clerk.app(), context);
        window_->open();
        window_->accountBox()->setFocus();
        QTest::keyClicks(window_->accountBox(), codcta);
        QTest::keyClick(window_->accountBox(), Qt::Key_Tab);
    }
    ~ReturnClerk() { delete window_; }

    QString cheque(const QStringList& cheque) {
        const qsizetype seen = clerk_.messages().size();
        type("DVCH_BANCO", cheque.value(0));
        type("DVCH_CUENTA", cheque.value(1));
        type("DVCH_NROCH", cheque.value(2));
        if (clerk_.messages().mid(seen).contains(texts::kChequeNotFound)) return "no encontrado";
        if (window_->document().value("TERC_NIT").toString().isEmpty()) type("TERC_NIT", kNit);
        return "monto " + window_->document().value("DVCH_MONTO").toString();
    }

    QString save() {
        const qsizetype seen = clerk_.messages().size();
        printed_.clear();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window_->edit("DVCH_CONC"), Qt::Key_F2);
        QApplication::processEvents();
        if (!printed_.isEmpty() && window_->document().value("DVCH_ID").toInt() == 0)
            return "guardada " + printed_;
        return "rechazada " +
               (clerk_.messages().size() > seen ? clerk_.messages().last().simplified() : QString());
    }

    QString listed(const QString& banco) {
        QTest::mouseClick(window_->depositedChequesButton(), Qt::LeftButton);
        Tfchequeconsigna* cheques = nullptr;
        for (QMdiSubWindow* w : area_.subWindowList())
            if ((cheques = qobject_cast<Tfchequeconsigna*>(w))) break;
        if (!cheques) return "sin ventana";
        DataSet& list = cheques->cheques();
        list.fetchAll();
        int count = 0;
        for (int row = 0; row < list.recordCount(); ++row)
            if (list.valueAt(row, list.fieldIndex("CODE_BANCO")).toString() == banco) ++count;
        cheques->grid()->setFocus();
        QTest::keyClick(cheques->grid(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        area_.setActiveSubWindow(window_);
        QApplication::processEvents();
        return "listados " + QString::number(count);
    }

  private:
    // The clerk goes to the field of a column, types over what it holds and leaves it.
    void type(const QString& column, const QString& text) {
        QWidget* edit = window_->edit(column);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    test::ChequeClerk& clerk_;
    QMdiArea& area_;
    Tfdevoluciondecheque* window_ = nullptr;
    QString printed_;
};

} // namespace

int main(int argc, char** argv) {
    return test::runClerkAtWindow(
        argc, argv, "quorvan-devolutor-prueba USUARIO CLAVE CUENTA",
        [](test::ChequeClerk& clerk, const ChildContext& context,
           const QString& account) -> test::OrderAnswer {
            auto returns = std::make_shared<ReturnClerk>(clerk, context, account);
            return [returns](const QString& verb, const QStringList& args) {
                if (verb == "cheque") return returns->cheque(args);
                if (verb == "grabar") return returns->save();
                if (verb == "listados") return returns->listed(args.value(0));
                return "orden desconocida " + verb;
            };
        });
}
