#include "shell/Tfprincipal.h"

#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Texts.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

Tfprincipal::Tfprincipal(AppContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context) {
    setWindowTitle(texts::kTitle);
    context_.dm().modulo = texts::kModule;

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    topBand_ = new QWidget(central);
    topBand_->setFixedHeight(75);
    topBand_->setAutoFillBackground(true);
    auto* band = new QGridLayout(topBand_);
    company_ = new QLineEdit(topBand_);
    company_->setReadOnly(true);
    user_ = new QLineEdit(topBand_);
    user_->setReadOnly(true);
    band->addWidget(new QLabel(QStringLiteral("Compañia:"), topBand_), 0, 0);
    band->addWidget(company_, 1, 0);
    band->addWidget(new QLabel(QStringLiteral("Usuario:"), topBand_), 0, 1);
    band->addWidget(user_, 1, 1);
    layout->addWidget(topBand_);
    mdi_ = new QMdiArea(central);
    layout->addWidget(mdi_, 1);
    setCentralWidget(central);
    statusBar();
}

void Tfprincipal::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && firstActivation_)
        QTimer::singleShot(0, this, &Tfprincipal::runFirstActivation);
}

void Tfprincipal::runFirstActivation() {
    if (!firstActivation_) return;
    try {
        firstActivation(context_.dm(), *this);
        firstActivation_ = false;
    } catch (const std::exception& e) {
        context_.dm().errors().ENoManejada(e);
    }
}

void Tfprincipal::showUser(const QString& userCode) { user_->setText(userCode); }

void Tfprincipal::showCompany(const QString& companyName) { company_->setText(companyName); }

void Tfprincipal::applyColour(const QString&) {}

void Tfprincipal::openBalanceSummary() {}

void Tfprincipal::closeModule() { QTimer::singleShot(0, this, &QWidget::close); }

QString Tfprincipal::userBoxText() const { return user_->text(); }

QString Tfprincipal::companyBoxText() const { return company_->text(); }

} // namespace qv
