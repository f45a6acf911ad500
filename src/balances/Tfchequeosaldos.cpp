#include "balances/Tfchequeosaldos.h"

#include "balances/Texts.h"
#include "platform/Firebird.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace qv {

Tfchequeosaldos::Tfchequeosaldos(AppContext& app, const ChildContext& context)
    : ChildWindow(context, Placement::centred({331, 231}, Placement::kBankMargin), KeyPolicy::Bank),
      app_(app), panel_(new QLabel(texts::kRecalculating, body())),
      recalcular_(new QPushButton(texts::kRecalcButton, body())),
      salir_(new QPushButton(texts::kRecalcLeave, body())) {
    setWindowTitle(texts::kRecalcCaption);
    auto* aviso = new QLabel(texts::kRecalcNotice, body());
    aviso->setWordWrap(true);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel_->setAlignment(Qt::AlignCenter);
    panel_->hide();
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(recalcular_);
    botones->addWidget(salir_);
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(aviso, 1);
    layout->addWidget(panel_);
    layout->addLayout(botones);
    connect(recalcular_, &QPushButton::clicked, this, &Tfchequeosaldos::recalcular);
    connect(salir_, &QPushButton::clicked, this, &QWidget::close);
    // Esc closes under any modifier, Alt alone included.
    auto* escape = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

bool Tfchequeosaldos::windowKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F5:
        recalcular();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return false;
    }
}

void Tfchequeosaldos::recalcular() {
    panel_->show();
    repaint();
    try {
        fb::Transaction tra(app_.dm().Quorvan(),
                            fb::TransactionOptions::reserving({QStringLiteral("SALDOS_BANCO")}));
        tra.execute(QStringLiteral("execute procedure chequeo_saldos_bancos"));
        tra.commit();
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
        return;
    }
    panel_->hide();
    repaint();
    close();
}

} // namespace qv
