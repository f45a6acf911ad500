/*
 * Builds the banks window over the CBancos data set, read in code order, with a three-column grid,
 * a navigator for moves, insert, delete and cancel, and save and cancel buttons. The grid and the
 * navigator share one data set, so a change made through either lands in the same cached rows. F2
 * and the save button both reach grabar. It writes a cell still open, posts the current row, sends
 * every cached change and then closes. The cancel button only closes.
 */
#include "masters/Tfbancos.h"

#include "masters/Texts.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

Tfbancos::Tfbancos(AppContext& app, const ChildContext& context)
    : ChildWindow(context, Placement::centred({421, 264}, Placement::kBankMargin), KeyPolicy::Bank),
      app_(app),
      bancos_(new DataSet(this, "CBancos")),
      grid_(new DataGrid(body())),
      navigator_(new DataNavigator(body(), DataNavigator::Moves | DataNavigator::Insert |
                                                DataNavigator::Delete | DataNavigator::Cancel)),
      grabar_(new QPushButton(texts::kAccountSave, body())),
      cancelar_(new QPushButton(texts::kAccountCancel, body())) {
    setWindowTitle(texts::kBanksCaption);
    bancos_->setCommandText("select * from bancos order by banc_cod");
    app_.dm().errors().ConfigurarProviders(this);
    bancos_->open();

    grid_->addColumn("BANC_COD", QStringLiteral("Código"), 60);
    grid_->addColumn("BANC_NOMBRE", QStringLiteral("Nombre"), 200);
    grid_->addColumn("BANC_NIT", QStringLiteral("NIT"), 100);
    grid_->setDataSet(bancos_);
    // The grid's incremental search uses the window's configured search duration.
    grid_->setSearchTimeout(searchDuration());
    grid_->setOutput(QStringLiteral("Comprobante contable"), QStringLiteral("Bancos"));
    // Refusals the grid raises while a cell is edited are shown as application error messages.
    grid_->setRefusalHandler([this](const QString& m) { app_.messages().error(m); });
    navigator_->setDataSet(bancos_);

    auto* layout = new QVBoxLayout(body());
    layout->addWidget(grid_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(navigator_);
    bottom->addStretch();
    bottom->addWidget(grabar_);
    bottom->addWidget(cancelar_);
    layout->addLayout(bottom);

    connect(grabar_, &QPushButton::clicked, this, &Tfbancos::grabar);
    connect(cancelar_, &QPushButton::clicked, this, &QWidget::close);
}

bool Tfbancos::windowKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2) {
        grabar();
        return true;
    }
    // Any key but F2 goes to the shared child-window handling.
    return ChildWindow::windowKey(event);
}

void Tfbancos::grabar() {
    // A cell still being typed is written first.
    QWidget* editor = QApplication::focusWidget();
    // The focused widget sits inside the grid's viewport only while a cell editor is open.
    // commitData makes the delegate copy its text into the model, so the post below includes the
    // value still being typed.
    if (editor && grid_->viewport()->isAncestorOf(editor))
        emit grid_->itemDelegate()->commitData(editor);
    // A row refused here (a required field empty) stays for correction; once sent, the
    // window closes whatever the server answered.
    if (!bancos_->post()) return;
    bancos_->applyUpdates();
    close();
}

} // namespace qv
