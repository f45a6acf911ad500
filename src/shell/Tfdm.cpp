/*
 * Implements the shared data module: it owns the company and general database connections and
 * answers settings, access rights, field display names and user names through lookup transactions
 * opened and closed within each call. A missing item shows a message through the message service
 * and answers an empty string. The status bar model reads its warning duration from a setting at
 * each warning and beeps through that same message service.
 */
#include "shell/Tfdm.h"

#include "platform/Registry.h"
#include "shell/ErrorService.h"
#include "shell/Messages.h"
#include "shell/StatusBar.h"
#include "shell/Texts.h"

#include <QDir>
#include <QFile>

namespace qv {

// The duration lambda queries the setting each time a warning is shown, so a changed value takes
// effect without restarting.
Tfdm::Tfdm(MessageService& messages, ModalRunner& modal, QObject* parent)
    : QObject(parent), messages_(messages), modal_(modal),
      errors_(std::make_unique<ErrorService>(*this)),
      status_(std::make_unique<StatusBarModel>(
          [this] { return configuracionEntera("GENERAL", "GENERAL", texts::kWarningDurationKey); },
          [this] { messages_.beep(); })) {
    errors_->ConfigurarProviders(this);
}

Tfdm::~Tfdm() = default;

fb::Database& Tfdm::ConGeneral() {
    // Reconnects with the parameters saved by connectBoth, so a call after disconnectGeneral works
    // again.
    if (!general_.isConnected()) general_.connect(generalParams_);
    return general_;
}

void Tfdm::connectBoth(const fb::ConnectionParams& company, const fb::ConnectionParams& general) {
    quorvan_.disconnect();
    quorvan_.connect(company);
    // Stored before connecting, so if the connect below throws, a later ConGeneral still retries
    // with these parameters.
    generalParams_ = general;
    general_.disconnect();
    general_.connect(general);
}

QString Tfdm::diraplicacion() {
    const QString dir = registryDirectorio();
    if (dir.isEmpty()) messages_.error(texts::kRegistryMissing);
    return dir;
}

QString Tfdm::ubicaciondb() {
    if (!args.location.isEmpty()) return args.location;
    // When the directory came back empty after its message, QDir of an empty path is the current
    // directory, so conexion.cfg is looked for there.
    QFile file(QDir(diraplicacion()).filePath("conexion.cfg"));
    if (!file.open(QIODevice::ReadOnly)) {
        messages_.error(texts::kConnectionFileMissing);
        return {};
    }
    return locationFromConnectionFile(file.readAll());
}

QString Tfdm::configuracion(const QString& module, const QString& category, const QString& key) {
    fb::Transaction tra(quorvan_, fb::TransactionOptions::lookup());
    const auto rows = fb::selectAll(
        tra,
        "select conf_valor from configuracion where conf_modulo = ? and conf_categoria = ? and "
        "conf_propiedad = ?",
        {module, category, key});
    if (rows.empty()) {
        messages_.error(texts::kSettingMissing + key);
        return {};
    }
    // First column of the first row; when several rows match, the first one returned wins.
    return rows.front().front().toString();
}

int Tfdm::configuracionEntera(const QString& module, const QString& category,
                              const QString& key) {
    return static_cast<int>(Value(configuracion(module, category, key)).toInt());
}

bool Tfdm::valide_acceso(const QString& module, int option) {
    if (administrador) return true;
    return acceso_editacomproba(usuarioActual, module, option);
}

bool Tfdm::acceso_editacomproba(const QString& userCode, const QString& module, int option) {
    if (administrador) return true;
    fb::Transaction tra(quorvan_, fb::TransactionOptions::lookup());
    const Value granted = fb::selectValue(
        tra,
        "select acus_si from acceso_usuario where user_cod = ? and acus_modulo = ? and "
        "acus_opcion = ?",
        {userCode, module, option});
    // Only the exact text S grants the option; any other value denies it.
    return granted.toString() == "S";
}

void Tfdm::mostrar_advertencia(const QString& message) { status_->mostrar_advertencia(message); }

QString Tfdm::nombre_campo(const QString& fieldName) {
    fb::Transaction tra(quorvan_, fb::TransactionOptions::lookup());
    const Value name = fb::selectValue(
        tra, "select descripcion from nombres_campos where nombre = ?", {fieldName.toUpper()});
    return name.isNull() ? fieldName : name.toString();
}

QString Tfdm::valide_usuario(const QString& userCode) {
    fb::Transaction tra(ConGeneral(), fb::TransactionOptions::lookup());
    const auto rows =
        fb::selectAll(tra, "select usua_nombre from usuario where usua_cod = ?", {userCode});
    if (rows.empty()) {
        messages_.error(texts::kWrongUserName);
        return {};
    }
    return rows.front().front().toString();
}

} // namespace qv
