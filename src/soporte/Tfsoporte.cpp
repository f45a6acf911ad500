/*
 * Lets the clerk enter one support event in a form whose controls are bound to the soporte data
 * set. The constructor opens the advisor, module and option lists, binds each control to its
 * field, lays out the form and appends a blank event with its defaults. Changing the module
 * requeries the options for that module and drops the chosen option. Saving commits the typed
 * text, checks the subject, posts and applies the row; cancelling discards both the pending edit
 * and any posted change.
 */
#include "soporte/Tfsoporte.h"

#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "platform/FormBuilder.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "soporte/Texts.h"

#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

namespace qv {

namespace texts = soportetexts;

Tfsoporte::Tfsoporte(AppContext& app, const ChildContext& context)
    : ChildWindow(context, Placement::centred({560, 520}, Placement::kSharedMargin),
                  KeyPolicy::Shared),
      app_(app), soporte_(new DataSet(this, "CSoporte")), asesores_(new DataSet(this, "CAsesores")),
      modulos_(new DataSet(this, "CModulos")), opciones_(new DataSet(this, "COpciones")),
      fecha_(new DateEdit(body())), hora_(new TimeEdit(body())), asesor_(new LookupBox(body())),
      modulo_(new LookupBox(body())), opcion_(new LookupBox(body())), tema_(new DataEdit(body())),
      diagnostico_(new MemoEdit(body())), respuesta_(new MemoEdit(body())),
      pendiente_(new MemoEdit(body())), estado_(new RadioField(texts::kState, body())),
      ok_(new QPushButton(texts::kOk, body())), cancel_(new QPushButton(texts::kCancel, body())) {
    setWindowTitle(texts::kEventCaption);
    for (DataSet* ds : {soporte_, asesores_, modulos_, opciones_})
        ds->setDatabase(app_.dm().Quorvan());
    // The filter on sopo_id = -1 gives the data set the table's columns to append the new event
    // into.
    soporte_->setCommandText(QStringLiteral("select * from soporte where sopo_id = -1"));
    soporte_->setTable(QStringLiteral("SOPORTE"));
    // Table and key tell applyUpdates where and how to store the row.
    soporte_->setKeyFields(QStringLiteral("SOPO_ID"));
    asesores_->setCommandText(
        QStringLiteral("select ases_id, ases_nombre from asesores order by ases_nombre"));
    modulos_->setCommandText(
        QStringLiteral("select modu_id, modu_nombre from modulos order by modu_nombre"));
    opciones_->setCommandText(QStringLiteral("select opci_id, opci_nombre from opciones "
                                             "where modu_id = :MODULO order by opci_nombre"));
    asesores_->open();
    modulos_->open();
    // A null parameter compared with `=` matches no row, so the option list starts empty until a
    // module is given.
    opciones_->setParam(QStringLiteral("MODULO"), Value());
    opciones_->open();
    asesor_->setList(asesores_, QStringLiteral("ASES_ID"), QStringLiteral("ASES_NOMBRE"));
    modulo_->setList(modulos_, QStringLiteral("MODU_ID"), QStringLiteral("MODU_NOMBRE"));
    opcion_->setList(opciones_, QStringLiteral("OPCI_ID"), QStringLiteral("OPCI_NOMBRE"));
    estado_->addChoice(texts::kSolved, QStringLiteral("R"));
    estado_->addChoice(texts::kPending, QStringLiteral("P"));

    soporte_->open();
    // The server gives the number when the event is stored.
    soporte_->setRequired(QStringLiteral("SOPO_ID"), false);
    const std::pair<DataControl*, const char*> bindings[] = {
        {fecha_, "SOPO_FECHA"},
        {hora_, "SOPO_HORA"},
        {asesor_, "ASES_ID"},
        {modulo_, "SOPO_MODULO"},
        {opcion_, "SOPO_OPCION"},
        {tema_, "SOPO_TEMA"},
        {diagnostico_, "SOPO_EXPLICACION"},
        {respuesta_, "SOPO_RESPUESTA"},
        {pendiente_, "SOPO_PENDIENTE"},
        {estado_, "SOPO_ESTADO"},
    };
    for (const auto& [control, field] : bindings) {
        control->bind(soporte_, QString::fromLatin1(field));
        // A value a control refuses is reported as an error message.
        control->setRefusalHandler([this](const QString& m) { app_.messages().error(m); });
    }
    soporte_->onChange(QStringLiteral("SOPO_MODULO"), [this] { moduloCambiado(); });

    FormBuilder form(body());
    form.row(texts::kVisitDate, {fecha_, new QLabel(texts::kTime, body()), hora_})
        .row(texts::kAdvisor, asesor_)
        .row(texts::kModule, modulo_)
        .row(texts::kOption, opcion_)
        .row(texts::kSubject, tema_)
        .row(texts::kDiagnosis, diagnostico_)
        .row(texts::kAnswer, respuesta_)
        .row(texts::kCustomerPending, pendiente_)
        .wide(estado_)
        .buttons({ok_, cancel_});
    connect(ok_, &QPushButton::clicked, this, &Tfsoporte::grabar);
    connect(cancel_, &QPushButton::clicked, this, &Tfsoporte::cancelar);
    // Runs after the bindings and the module handler are in place.
    nuevoEvento();
}

void Tfsoporte::configurarProviders() {
    app_.dm().errors().ConfigurarProviders(this);
}

void Tfsoporte::nuevoEvento() {
    soporte_->append();
    soporte_->setValue(QStringLiteral("SOPO_FECHA"), QDate::currentDate());
    const QTime now = QTime::currentTime();
    // Milliseconds are dropped: 10:15:30.742 is stored as 10:15:30.
    soporte_->setValue(QStringLiteral("SOPO_HORA"), QTime(now.hour(), now.minute(), now.second()));
    soporte_->setValue(QStringLiteral("SOPO_MODULO"), kModuloBancos);
    soporte_->setValue(QStringLiteral("SOPO_ESTADO"), QStringLiteral("P"));
}

void Tfsoporte::moduloCambiado() {
    const Value modulo = soporte_->value(QStringLiteral("SOPO_MODULO"));
    opciones_->close();
    // Closed, given the new module, and reopened, so the list holds only that module's options.
    opciones_->setParam(QStringLiteral("MODULO"), modulo);
    opciones_->open();
    // An option is numbered within its module: the one chosen under the module left
    // behind names another option, or none, under this one.
    if (!soporte_->value(QStringLiteral("SOPO_OPCION")).isNull())
        soporte_->setValue(QStringLiteral("SOPO_OPCION"), Value());
    // Redraws the option box over the requeried list and the emptied field.
    opcion_->refresh();
}

bool Tfsoporte::windowKey(QKeyEvent* event) {
    // Other keys return false and are left to ChildWindow.
    switch (event->key()) {
    case Qt::Key_F2:
        grabar();
        return true;
    case Qt::Key_Escape:
        cancelar();
        return true;
    default:
        return false;
    }
}

void Tfsoporte::grabar() {
    // Pushes any text still being edited into the data set; when that fails, nothing is stored.
    if (!commitEdits(body())) return;
    // A subject of only blanks counts as none: "   " trims to empty and is refused, with focus
    // sent back to the field.
    if (soporte_->value(QStringLiteral("SOPO_TEMA")).toString().trimmed().isEmpty()) {
        app_.messages().inform(texts::kSubjectRequired);
        tema_->setFocus();
        return;
    }
    // A failed post leaves the window open as it is.
    if (!soporte_->post()) return;
    if (!soporte_->applyUpdates()) {
        // Refused: what was typed stays for another try.
        soporte_->edit();
        return;
    }
    close();
}

void Tfsoporte::cancelar() {
    // cancel drops an unposted edit and cancelUpdates any posted but unapplied change, so nothing
    // reaches the server.
    soporte_->cancel();
    soporte_->cancelUpdates();
    close();
}

} // namespace qv
