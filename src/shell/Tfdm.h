#pragma once

#include "platform/Firebird.h"
#include "shell/LaunchArgs.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace qv {

class ErrorService;
class MessageService;
class ModalRunner;
class StatusBarModel;

// The shared data module: the two connections, the login context, configuration settings,
// access options and the error service. One instance for the whole run.
class Tfdm : public QObject {
    Q_OBJECT
public:
    Tfdm(MessageService& messages, ModalRunner& modal, QObject* parent = nullptr);
    ~Tfdm() override;

    MessageService& messages() const { return messages_; }
    ModalRunner& modal() const { return modal_; }
    ErrorService& errors() const { return *errors_; }
    // The main window's status bar: wait message and timed warnings.
    StatusBarModel& status() const { return *status_; }
    // A warning in the status bar for "DURACION DE LAS ADVERTENCIAS" tenths of a second.
    void mostrar_advertencia(const QString& message);
    // Display name of a field from NOMBRES_CAMPOS, or the field name when it has none.
    QString nombre_campo(const QString& fieldName);

    // Company database (connection "Quorvan"), connected for the whole run.
    fb::Database& Quorvan() { return quorvan_; }
    // General database (connection "ConGeneral"); connected on demand with the same
    // user and password, and disconnected again after start-up.
    fb::Database& ConGeneral();
    void connectBoth(const fb::ConnectionParams& company, const fb::ConnectionParams& general);
    void disconnectGeneral() { general_.disconnect(); }

    // Login context.
    LaunchArgs args;
    QString usuarioActual;   // USER_COD of the company-database user row
    QString nombreUsuario;   // usua_nombre of the general database
    int sucursalActual = 0;  // SUCU_ID, 0 when none
    bool administrador = false;
    int duracionBusquedas = 0; // milliseconds
    QString modulo;          // "BANCOS", set by the main window
    QString colorVentana;    // setting "COLOR VENTANA PRINCIPAL"
    // Period hand-over: the month (1 to 12) and year, as text, on which the balance
    // summary opens the account movement window.
    QString mesActual;
    QString anoActual;

    // Posting hand-over. The review flag is set by every posting: true when the last
    // posting asked for its lines to be reviewed. The review request names the document
    // whose posting the review window is to open; the document window writes it just
    // before opening that window, which reads it and clears it to 0.
    struct SolicitudRevision {
        int tido = 0;
        int id = 0;
    } solicitudRevision;
    bool revisarContabilizacion = false;
    // Cash-box document selection, shared by the deposit windows and the cash-box
    // documents window: the deposit window writes the box to list (CAJA_ID, as text)
    // before opening that window, which empties it; the pending documents chosen there
    // come back in `documentos`, which the deposit window activated next takes over and
    // empties. A method "3" in `formaPago` at the opening asks for the restricted list
    // (methods above 2); it stays when a chosen document of that method has no number.
    struct DocumentoCaja {
        QString caja;
        QString formaPago;
        QString banco;
        QString cuenta;
        QString numero;
    };
    struct SeleccionCaja {
        QString caja;
        QString formaPago;
        std::vector<DocumentoCaja> documentos;
    } seleccionCaja;
    // The interface (INBA_ID, as text) that the interfaces list hands to the modification
    // window, which clears it after reading.
    QString claveInterfaz;
    // Lookup hand-over. The maintenance request is raised by the "&Terceros" entries just
    // before they open the third-party search, which takes it over and clears it (no
    // selection there). The modal selection flag is raised by a window that opens a lookup
    // (third parties, the chart of accounts) as a modal choice; the lookup takes it over and
    // clears it.
    bool mantenimientoTerceros = false;
    bool seleccionModal = false;
    // The article code the articles list hands to "Modificar artículo"; its select action
    // writes the current code here too.
    QString articulo;
    // The import wizard's choices, written by its first step just before it opens the
    // second: the kind (0 accounts, 1 movements), the file type (0 fixed width,
    // 1 delimited), the file, the separator, the text delimiter (null: none), the decimal
    // mark (null: the workstation's), the encoding (0 the file's, 1 UTF-8, 2 Windows-1252)
    // and the import profile chosen (empty: none), whose columns the second step shows.
    struct EleccionImportacion {
        int tipo = 0;
        int tipoArchivo = 1;
        QString archivo;
        QChar separador = u',';
        QChar delimitador;
        QChar decimal;
        int codificacion = 0;
        QString perfil;
    } importacion;

    // Application directory from the registry stand-in; empty after its message.
    QString diraplicacion();
    // Launch argument 5, else conexion.cfg of the application directory; empty after its
    // message.
    QString ubicaciondb();

    // Setting value; a missing row shows its message and answers "".
    QString configuracion(const QString& module, const QString& category, const QString& key);
    // Integer setting; a value that is not a number is an error for the error service.
    int configuracionEntera(const QString& module, const QString& category, const QString& key);
    // True when the current user holds the option (administrators hold every option).
    bool valide_acceso(const QString& module, int option);
    bool acceso_editacomproba(const QString& userCode, const QString& module, int option);
    // Name of a user of the general database, or "" after "Nombre de usuario incorrecto".
    QString valide_usuario(const QString& userCode);

private:
    MessageService& messages_;
    ModalRunner& modal_;
    std::unique_ptr<ErrorService> errors_;
    std::unique_ptr<StatusBarModel> status_;
    fb::Database quorvan_;
    fb::Database general_;
    fb::ConnectionParams generalParams_;
};

} // namespace qv
