#pragma once

#include "shell/Startup.h"

#include <QMainWindow>

class QLineEdit;
class QMdiArea;
class QLabel;
class QWidget;

namespace qv {

class AppContext;

// The module's main window: a multiple-document frame.
class Tfprincipal : public QMainWindow, public StartupHost {
    Q_OBJECT
public:
    explicit Tfprincipal(AppContext& context, QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return mdi_; }
    bool firstActivationPending() const { return firstActivation_; }
    // Runs the first-activation steps while they are pending; errors go to the error
    // service and leave them pending for the next activation.
    void runFirstActivation();

    // StartupHost
    void showUser(const QString& userCode) override;
    void showCompany(const QString& companyName) override;
    void applyColour(const QString& colour) override;
    void openBalanceSummary() override;
    void closeModule() override;

    QString userBoxText() const;
    QString companyBoxText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    AppContext& context_;
    QMdiArea* mdi_;
    QWidget* topBand_;
    QLineEdit* company_;
    QLineEdit* user_;
    bool firstActivation_ = true;
};

} // namespace qv
