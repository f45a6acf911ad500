/*
 * Lists the print formats of the document kinds whose module is BANCOS, one grid row per kind and
 * prefix, and maps the window's function keys to creating, modifying, deleting and copying them.
 * The data set formats_ feeds the grid. Each action that changes the database ends with refrescar,
 * which re-reads the set and returns to the row that was selected. Copying takes two steps that
 * share copyPanel_ and copyPrefix_: mostrarCopia fills and shows the panel, then F2 calls copiar.
 * F2 only acts while the panel is visible, and Esc hides the panel before it would close the
 * window.
 */
#include "printing/Tfformatos.h"

#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/Firebird.h"
#include "platform/SqlText.h"
#include "printing/FormatEditor.h"
#include "printing/Texts.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

namespace {

// The three server-side inserts of a copy, in this order.
const char* const kCopyFormat =
    "insert into formatos (tido_cod, pref_pre, form_impre, form_nroitems, form_paginas, "
    "form_entrelinea, form_font, form_fsize, form_papelan, form_papelal) "
    "select tido_cod, %1, form_impre, form_nroitems, form_paginas, form_entrelinea, form_font, "
    "form_fsize, form_papelan, form_papelal from formatos WHERE TIDO_COD = %2 AND PREF_PRE = %3";
// In each of the three statements %1 is the quoted target prefix, %2 the kind code and %3 the
// quoted source prefix. Each one copies the source rows and replaces only the prefix column.
const char* const kCopyItems =
    "insert into formato_datos (tido_cod, pref_pre, dafo_dato, dafo_imprime, dafo_posx, dafo_posy, "
    "dafo_formato, dafo_long, dafo_repite, dafo_font, dafo_fsize, dafo_liquida, dafo_posyvar, "
    "dafo_item, dafo_ini) select tido_cod, %1, dafo_dato, dafo_imprime, dafo_posx, dafo_posy, "
    "dafo_formato, dafo_long, dafo_repite, dafo_font, dafo_fsize, dafo_liquida, dafo_posyvar, "
    "dafo_item, dafo_ini from formato_datos WHERE TIDO_COD = %2 AND PREF_PRE = %3";
const char* const kCopyElements =
    "insert into formato_lineas (tido_cod, pref_pre, foli_item, foli_tipo, foli_x, foli_y, "
    "foli_posx, foli_posy, foli_cadena, foli_font, foli_fsize, foli_liquida, foli_imagen) "
    "select tido_cod, %1, foli_item, foli_tipo, foli_x, foli_y, foli_posx, foli_posy, foli_cadena, "
    "foli_font, foli_fsize, foli_liquida, foli_imagen from formato_lineas "
    "WHERE TIDO_COD = %2 AND PREF_PRE = %3";

} // namespace

Tfformatos::Tfformatos(AppContext& app, const ChildContext& context)
    : ChildWindow(context, Placement::centred(QSize(392, 250), Placement::kBankMargin),
                  KeyPolicy::Shared),
      app_(app) {
    setObjectName("Tfformatos");
    setWindowTitle(texts::kFormatsCaption);
    formats_ = new DataSet(this, "CFormatos");
    formats_->setDatabase(app.dm().Quorvan());
    // The join with tipo_documento supplies the long kind name shown in the grid and keeps only
    // kinds of module BANCOS.
    formats_->setCommandText("select f.tido_cod, tido_nomlargo, pref_pre from formatos f, "
                             "tipo_documento t where f.tido_cod = t.tido_cod and "
                             "t.tido_modulo = 'BANCOS'");
    grid_ = new DataGrid(body());
    grid_->addColumn("TIDO_NOMLARGO", "Tipo documento", 200);
    grid_->addColumn("PREF_PRE", "Prefijo", 80);
    grid_->setReadOnly(true);
    grid_->setOutput(QStringLiteral("Formatos"), QStringLiteral("Formatos"),
                     GridOutputSettings::Types::English);
    grid_->setSearchTimeout(context.searchDuration);
    // A double click does the same as F4.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { modificar(); });

    copyPanel_ = new QFrame(body());
    copyPanel_->setFrameShape(QFrame::Panel);
    copyPrefix_ = new QComboBox(copyPanel_);
    auto* panel = new QHBoxLayout(copyPanel_);
    panel->addWidget(new QLabel(texts::kNewPrefix, copyPanel_));
    panel->addWidget(copyPrefix_, 1);
    // The copy panel stays hidden until F8 fills it.
    copyPanel_->hide();

    auto* keys = new QLabel(QStringLiteral("F5: Nuevo   F4: Modificar   F3: Borrar   F8: Copiar   ESC:Salir"),
                            body());
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(grid_, 1);
    layout->addWidget(copyPanel_);
    layout->addWidget(keys);
    // The set is opened and fetched before the grid is attached to it.
    refrescar();
    grid_->setDataSet(formats_);
}

void Tfformatos::refrescar() {
    try {
        // Kind and prefix of the current row are taken before the reopen so locate can return to
        // the same format. On an inactive or empty set both stay null and no locate is attempted.
        const Value kind = formats_->isActive() && !formats_->isEmpty() ? formats_->value("TIDO_COD") : Value();
        const Value prefix = formats_->isActive() && !formats_->isEmpty() ? formats_->value("PREF_PRE") : Value();
        formats_->open();
        formats_->fetchAll();
        // Both columns are needed because one kind can have several prefixes.
        if (!kind.isNull()) formats_->locate("TIDO_COD;PREF_PRE", {kind, prefix});
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
    }
}

// Opens the definition window for a new format as a child of this window; nothing is taken from
// the selected row.
void Tfformatos::nuevo() {
    ChildContext child = context();
    child.owner = this;
    auto* window = new Tfdefformato(app_, child);
    window->open();
}

ChildWindow* Tfformatos::modificar() {
    if (formats_->isEmpty()) return nullptr;
    ChildContext child = context();
    child.owner = this;
    try {
        // When the format of this kind and prefix is not found, the window is deleted without
        // being shown and the caller gets nullptr.
        auto* window = new Tfmodformato(app_, child, static_cast<int>(formats_->value("TIDO_COD").toInt()),
                                        formats_->value("PREF_PRE").toString());
        if (!window->found()) {
            delete window;
            return nullptr;
        }
        window->open();
        return window;
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
        return nullptr;
    }
}

void Tfformatos::borrar() {
    // Rows without a positive kind code are never deleted.
    if (formats_->isEmpty() || formats_->value("TIDO_COD").toInt() <= 0) return;
    const QString kind = formats_->value("TIDO_NOMLARGO").toString();
    const QString prefix = formats_->value("PREF_PRE").toString();
    // The question ends with the kind's long name and the prefix of the selected row.
    if (!app_.messages().ask(texts::kDeleteFormat + kind + " " + prefix + "?")) return;
    try {
        // Only the formatos row of this kind and prefix is deleted here.
        fb::Transaction tra(app_.dm().Quorvan());
        tra.execute("delete from formatos where tido_cod = " +
                    QString::number(formats_->value("TIDO_COD").toInt()) + " and pref_pre = " +
                    quoted(prefix));
        tra.commit();
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
    }
    // The grid is refreshed after both success and error.
    refrescar();
}

void Tfformatos::mostrarCopia() {
    if (formats_->isEmpty()) return;
    try {
        fb::Transaction tra(app_.dm().Quorvan());
        // The candidate prefixes are those registered in prefijos_bancos for the selected kind.
        // findText skips a prefix already in the list.
        const auto rows = fb::selectAll(tra, "select prba_pref from prefijos_bancos where tido_cod = " +
                                                 QString::number(formats_->value("TIDO_COD").toInt()));
        copyPrefix_->clear();
        for (const auto& row : rows)
            if (copyPrefix_->findText(row.at(0).toString()) < 0) copyPrefix_->addItem(row.at(0).toString());
        // No prefix is preselected, so currentText is empty until one is chosen. In that case
        // copiar returns without copying.
        copyPrefix_->setCurrentIndex(-1);
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
        // On a read error the panel is not shown.
        return;
    }
    copyPanel_->show();
    copyPrefix_->setFocus();
}

void Tfformatos::copiar() {
    // The panel is hidden first so it closes even when nothing is copied.
    copyPanel_->hide();
    const QString target = copyPrefix_->currentText();
    if (target.isEmpty() || formats_->isEmpty()) return;
    const QString kind = QString::number(formats_->value("TIDO_COD").toInt());
    const QString source = quoted(formats_->value("PREF_PRE").toString());
    try {
        fb::Transaction tra(app_.dm().Quorvan());
        // Format, items and lines are inserted in that order within one transaction, which is
        // committed only after all three succeed. Example: target "02", kind 5, source "01" fill
        // %1 with quoted("02"), %2 with "5" and %3 with quoted("01").
        for (const char* sql : {kCopyFormat, kCopyItems, kCopyElements})
            tra.execute(QString::fromLatin1(sql).arg(quoted(target), kind, source));
        tra.commit();
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
    }
    refrescar();
}

// Returns true for a key it handled. F2 returns false while the copy panel is hidden, so the key
// passes on. Esc first hides an open panel and closes the window only on the next press.
bool Tfformatos::windowKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F5: nuevo(); return true;
    case Qt::Key_F4: modificar(); return true;
    case Qt::Key_F3: borrar(); return true;
    case Qt::Key_F8: mostrarCopia(); return true;
    case Qt::Key_F2:
        if (!copyPanel_->isVisible()) return false;
        copiar();
        return true;
    case Qt::Key_Escape:
        if (copyPanel_->isVisible()) copyPanel_->hide();
        else close();
        return true;
    default: return false;
    }
}

} // namespace qv
