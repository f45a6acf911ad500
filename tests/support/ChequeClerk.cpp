/*
 * Drives the cheque window with nobody at the keyboard. The constructor starts the module the way
 * the launcher does, keeps every message and accepts every modal window, then opens Tfcheques in
 * the clerk's own window area. The other methods act on that window and need the constructor to
 * have finished without throwing.
 */
#include "support/ChequeClerk.h"

#include "documents/Tfcheques.h"
#include "platform/DataSet.h"
#include "platform/DataSetRows.h"
#include "platform/DataWidgets.h"
#include "shell/LaunchArgs.h"
#include "shell/Startup.h"
#include "support/QuietHost.h"

#include <QDialog>

#include <stdexcept>

namespace qv::test {

int AcceptingModalRunner::run(QDialog&) { return QDialog::Accepted; }

namespace {
// Ownership goes to the application context, while `kept` keeps a pointer to it so the kept texts
// stay readable.
std::unique_ptr<UnattendedMessages> unattended(UnattendedMessages*& kept) {
    auto messages = std::make_unique<UnattendedMessages>();
    kept = messages.get();
    return messages;
}
} // namespace

ChequeClerk::ChequeClerk(const QString& user, const QString& password, const QString& company)
    : app_(unattended(messages_), std::make_unique<AcceptingModalRunner>()) {
    app_.dm().args = {"ENTRADA", user, company, scramblePassword(password.toUtf8()), {}};
    QuietHost host;
    // When start-up refuses the user, the exception carries every message kept so far.
    if (firstActivation(app_.dm(), host) != StartupResult::Accepted)
        throw std::runtime_error(("start-up refused " + user + ": " + messages().join(" | "))
                                     .toStdString());
    area_.resize(1000, 700);
    ChildContext context;
    context.area = &area_;
    context.clientSize = [] { return QSize(900, 600); };
    window_ = new Tfcheques(app_, context);
    window_->open();
}

ChequeClerk::~ChequeClerk() { delete window_; }

void ChequeClerk::chooseAccount(const QString& codcta) {
    LookupBox* accounts = window_->accountBox();
    DataSet& list = window_->accounts();
    if (!list.locate("CUBA_CODCTA", {codcta}))
        throw std::runtime_error(("no bank account " + codcta).toStdString());
    // The lookup box lists accounts by CUBA_COD, so the code is first found in the dataset and
    // then turned into the box's row.
    const int row = accounts->list()->find(list.value("CUBA_COD"));
    accounts->setCurrentIndex(row);
    // Setting the index alone does not emit `activated`, so the signal is emitted by hand, as a
    // clerk's pick would emit it.
    emit accounts->activated(row);
}

void ChequeClerk::type(const QString& nit, const QString& concepto, const QString& amount) {
    for (const auto& [column, text] :
         {std::pair{"TERC_NIT", nit}, {"CHEQ_CONCEPTO", concepto}, {"CHEQ_MONTO", amount}}) {
        DataEdit* edit = window_->edit(column);
        edit->setText(text);
        // Each field is marked as modified and committed, as if it had been typed and left.
        edit->setModified(true);
        edit->commit();
    }
}

bool ChequeClerk::holdsUnsaved() const {
    const DataSet& d = window_->document();
    // Only the amount is checked.
    return !d.fieldIsEmpty(d.fieldIndex("CHEQ_MONTO"));
}

} // namespace qv::test
