#pragma once

#include "shell/AppContext.h"
#include "shell/Messages.h"

#include <QMdiArea>
#include <QStringList>

#include <memory>

namespace qv {
class Tfcheques;
}

namespace qv::test {

// Nobody at the keyboard: every message is kept, and every question is answered No (Yes
// once `yes` is set).
class UnattendedMessages : public MessageService {
public:
    void inform(const QString& text) override { texts << text; }
    void error(const QString& text) override { texts << text; }
    bool ask(const QString& text) override {
        texts << text;
        return yes;
    }
    void beep() override {}
    QStringList texts;
    bool yes = false;
};

// Every modal window is accepted as soon as it opens.
class AcceptingModalRunner : public ModalRunner {
public:
    int run(QDialog&) override;
};

// A clerk at the cheque window, logged in the way the launcher starts the module on the
// installation that the user's settings name.
class ChequeClerk {
public:
    // Throws std::runtime_error when start-up refuses the user.
    ChequeClerk(const QString& user, const QString& password, const QString& company = "001");
    ~ChequeClerk();

    AppContext& app() { return app_; }
    Tfcheques& window() { return *window_; }
    const QStringList& messages() const { return messages_->texts; }
    // From now on every question is answered Yes.
    void answerYes() { messages_->yes = true; }

    // Chooses, in the window, the bank account of this code (CUBA_CODCTA).
    void chooseAccount(const QString& codcta);
    // Types a cheque: third party, concept and amount, each field left as the clerk does.
    void type(const QString& nit, const QString& concepto, const QString& amount);
    // The cheque typed is still in the window: its save did not go through.
    bool holdsUnsaved() const;

private:
    UnattendedMessages* messages_;
    AppContext app_;
    QMdiArea area_;
    Tfcheques* window_ = nullptr;
};

} // namespace qv::test
