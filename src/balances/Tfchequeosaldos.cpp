/*
 * Runs the balance check: revisar() reads the differing months from the server and shows them in
 * the grid, then, if the clerk agrees, corregir() runs the server procedure that rebuilds the
 * balances. recalcular() ties the two together behind a busy panel and a re-entry guard.
 */
#include "balances/Tfchequeosaldos.h"

#include "balances/Texts.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/Firebird.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace qv {

namespace {
// Room for the list of differing months.
constexpr QSize kListSize(560, 360);
} // namespace

Tfchequeosaldos::Tfchequeosaldos(AppContext& app, const ChildContext& context)
    : ChildWindow(context, Placement::centred({331, 231}, Placement::kBankMargin), KeyPolicy::Bank),
      app_(app), diferencias_(new DataSet(this, "CDiferencias")), grid_(new DataGrid(body())),
      panel_(new QLabel(texts::kRecalculating, body())),
      recalcular_(new QPushButton(texts::kRecalcButton, body())),
      salir_(new QPushButton(texts::kRecalcLeave, body())) {
    setWindowTitle(texts::kRecalcCaption);
    auto* aviso = new QLabel(texts::kRecalcNotice, body());
    aviso->setWordWrap(true);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel_->setAlignment(Qt::AlignCenter);
    // The busy panel appears only while recalcular() works.
    panel_->hide();
    grid_->addColumn("CUBA_CODCTA", QStringLiteral("Cuenta"), 50);
    grid_->addColumn("ANO", QStringLiteral("Año"), 40);
    grid_->addColumn("MES", QStringLiteral("Mes"), 30);
    grid_->addColumn("GUARDADO", QStringLiteral("Guardado"), 100).money();
    grid_->addColumn("CALCULADO", QStringLiteral("Calculado"), 100).money();
    grid_->addColumn("DIFERENCIA", QStringLiteral("Diferencia"), 100).money();
    grid_->setReadOnly(true);
    grid_->setDataSet(diferencias_);
    // The grid stays hidden until revisar() finds at least one differing month.
    grid_->hide();
    // Each column is a net balance, debits minus credits; for example, stored 500−200=300 and
    // computed 350 give a difference of −50. The left join keeps rows whose account code is
    // missing.
    diferencias_->setCommandText(
        "select c.cuba_codcta, d.ano, d.mes, "
        "d.debitos_guardados - d.creditos_guardados as guardado, "
        "d.debitos_calculados - d.creditos_calculados as calculado, "
        "(d.debitos_guardados - d.creditos_guardados) - "
        "(d.debitos_calculados - d.creditos_calculados) as diferencia "
        "from diferencias_saldos_banco d left join cuentas_banco c on c.cuba_cod = d.cuba_cod "
        "order by c.cuba_codcta, d.ano, d.mes");
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(recalcular_);
    botones->addWidget(salir_);
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(aviso);
    layout->addWidget(grid_, 1);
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
    // Stops F5 or the button from starting the work again while it is running.
    if (working_) return;
    working_ = true;
    panel_->show();
    // Repaint forces the panel to show before the blocking server calls.
    repaint();
    bool cerrar = false;
    try {
        if (!revisar()) {
            cerrar = true;
        } else if (app_.messages().ask(texts::kMendQuestion.arg(diferencias_->recordCount()))) {
            corregir();
            cerrar = true;
        }
        panel_->hide();
        repaint();
    } catch (const std::exception& e) {
        // On an error the panel is left visible and the window stays open.
        app_.dm().errors().ENoManejada(e);
    }
    // An F5 the clerk pressed while the server worked waits in the queue: it is dropped
    // here rather than starting the work again.
    QCoreApplication::processEvents();
    // The guard is cleared only after the queued events are processed, so a queued F5 still finds
    // working_ set and is ignored.
    working_ = false;
    if (cerrar) close();
}

bool Tfchequeosaldos::revisar() {
    diferencias_->close();
    // The differences are read inside a snapshot transaction and fetched in full before it
    // commits.
    fb::Transaction tra(app_.dm().Quorvan(), fb::TransactionOptions::reportSnapshot());
    diferencias_->open(tra);
    diferencias_->fetchAll();
    tra.commit();
    if (diferencias_->isEmpty()) return false;
    // The window grows to at least kListSize so the list fits; it never shrinks.
    resize(size().expandedTo(kListSize));
    grid_->show();
    diferencias_->first();
    return true;
}

void Tfchequeosaldos::corregir() {
    fb::Transaction tra(app_.dm().Quorvan(),
                        fb::TransactionOptions::reserving({QStringLiteral("SALDOS_BANCO")}));
    tra.execute(QStringLiteral("execute procedure chequeo_saldos_bancos"));
    tra.commit();
}

} // namespace qv
