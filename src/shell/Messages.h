#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace qv {

// Every message box, error box and question of the module goes through this service.
// Tests put a scripted answerer in its place.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual void inform(const QString& text) = 0;     // plain message box, OK
    virtual void error(const QString& text) = 0;      // error box, OK
    virtual bool ask(const QString& text) = 0;        // Yes/No confirmation; true for Yes
    virtual void beep() = 0;
};

// Every modal window is shown through this runner; tests act inside the window instead.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    virtual int run(QDialog& dialog) = 0;
};

class BoxMessageService : public MessageService {
public:
    void inform(const QString& text) override;
    void error(const QString& text) override;
    bool ask(const QString& text) override;
    void beep() override;
};

class ExecModalRunner : public ModalRunner {
public:
    int run(QDialog& dialog) override;
};

} // namespace qv
