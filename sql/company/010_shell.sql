-- Company database (quorvan.fdb): the tables that start-up, settings, access
-- options and the error service read, the document types of the suite, the
-- audit trail of documents and the general exception of the procedures.

-- General refusal: procedures raise it with their own Spanish text
-- (EXCEPTION E_GENERAL 'texto').
CREATE EXCEPTION E_GENERAL 'Error';

-- Branches of the company. Branch 0 stands for "no branch" and is never a row.
CREATE TABLE SUCURSALES (
    SUCU_ID         INTEGER      NOT NULL,
    SUCU_NOMBRE     VARCHAR(60)  NOT NULL,
    SUCU_DIRECCION  VARCHAR(60),
    SUCU_TELEFONOS  VARCHAR(60),
    CONSTRAINT pk_sucursales PRIMARY KEY (SUCU_ID),
    CONSTRAINT ck_sucursales_id CHECK (SUCU_ID > 0)
);

-- Users of this company: the accounting year and period they work in and
-- their branch (empty: no branch).
CREATE TABLE usuario (
    USER_COD     VARCHAR(10) NOT NULL,
    USER_ANOCNT  CHAR(4),
    USER_PERCNT  INTEGER,
    SUCU_ID      INTEGER,
    CONSTRAINT pk_usuario PRIMARY KEY (USER_COD),
    CONSTRAINT fk_usuario_sucursal FOREIGN KEY (SUCU_ID)
        REFERENCES SUCURSALES (SUCU_ID) ON UPDATE CASCADE ON DELETE SET NULL
);

-- Settings: one value per module, category and key. The module has no
-- defaults of its own, so every key it reads has a row here.
CREATE TABLE configuracion (
    conf_modulo     VARCHAR(20)  NOT NULL,
    conf_categoria  VARCHAR(30)  NOT NULL,
    conf_propiedad  VARCHAR(100) NOT NULL,
    conf_valor      VARCHAR(250),
    CONSTRAINT pk_configuracion PRIMARY KEY (conf_modulo, conf_categoria, conf_propiedad)
);

-- Access options granted to each user, per module. A missing row refuses.
CREATE TABLE acceso_usuario (
    user_cod     VARCHAR(10) NOT NULL,
    acus_modulo  VARCHAR(20) NOT NULL,
    acus_opcion  INTEGER     NOT NULL,
    acus_si      CHAR(1)     DEFAULT 'N' NOT NULL,
    CONSTRAINT pk_acceso_usuario PRIMARY KEY (user_cod, acus_modulo, acus_opcion),
    CONSTRAINT fk_acceso_usuario_usuario FOREIGN KEY (user_cod)
        REFERENCES usuario (USER_COD) ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT ck_acceso_usuario_si CHECK (acus_si IN ('S', 'N'))
);

-- Display names of columns, used in the messages about required fields and
-- duplicated keys.
CREATE TABLE NOMBRES_CAMPOS (
    NOMBRE       VARCHAR(30) NOT NULL,
    DESCRIPCION  VARCHAR(50) NOT NULL,
    CONSTRAINT pk_nombres_campos PRIMARY KEY (NOMBRE)
);

-- Complaints of the server procedures about a document (posting errors and
-- the like), read back by document type and document identifier.
CREATE TABLE ERRORES (
    ERRO_ID       INTEGER      NOT NULL,
    erro_tipodoc  INTEGER      NOT NULL,
    erro_iddoc    INTEGER      NOT NULL,
    erro_codigo   INTEGER,
    erro_cadena   VARCHAR(250),
    ERRO_FECHA    TIMESTAMP,
    CONSTRAINT pk_errores PRIMARY KEY (ERRO_ID)
);

CREATE INDEX ix_errores_documento ON ERRORES (erro_tipodoc, erro_iddoc);

CREATE GENERATOR GEN_ERRORES_ID;

SET TERM ^ ;

CREATE TRIGGER errores_bi FOR ERRORES
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ERRO_ID IS NULL OR NEW.ERRO_ID = 0) THEN
        NEW.ERRO_ID = NEXT VALUE FOR GEN_ERRORES_ID;
    IF (NEW.ERRO_FECHA IS NULL) THEN
        NEW.ERRO_FECHA = CURRENT_TIMESTAMP;
END^

SET TERM ; ^

-- Document types of the whole suite. TIDO_MODULO names the owning module,
-- the flags mark the documents of inventory, receivables, payables, cash box
-- and banks.
CREATE TABLE TIPO_DOCUMENTO (
    TIDO_COD       INTEGER     NOT NULL,
    TIDO_NOMCORTO  VARCHAR(8)  NOT NULL,
    TIDO_NOMLARGO  VARCHAR(30) NOT NULL,
    TIDO_MODULO    VARCHAR(20) NOT NULL,
    TIDO_INVE      CHAR(1)     DEFAULT 'N' NOT NULL,
    TIDO_CART      CHAR(1)     DEFAULT 'N' NOT NULL,
    TIDO_CXP       CHAR(1)     DEFAULT 'N' NOT NULL,
    TIDO_CAJA      CHAR(1)     DEFAULT 'N' NOT NULL,
    TIDO_BCOS      CHAR(1)     DEFAULT 'N' NOT NULL,
    CONSTRAINT pk_tipo_documento PRIMARY KEY (TIDO_COD),
    CONSTRAINT ck_tipo_documento_flags CHECK (
        TIDO_INVE IN ('S', 'N') AND TIDO_CART IN ('S', 'N') AND TIDO_CXP IN ('S', 'N')
        AND TIDO_CAJA IN ('S', 'N') AND TIDO_BCOS IN ('S', 'N'))
);

-- Rows are stored in code order, so a list that shows the bank kinds in stored
-- order (the numbering prefixes window) starts with the deposit.

-- Inventory.
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (11, 'ENTRADA', 'Entrada de almacén', 'INVENTARIOS', 'S', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (12, 'SALIDA', 'Salida de almacén', 'INVENTARIOS', 'S', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (13, 'TRASLAD', 'Traslado entre bodegas', 'INVENTARIOS', 'S', 'N', 'N', 'N', 'N');
-- Invoicing.
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (21, 'FACTURA', 'Factura de venta', 'FACTURACION', 'S', 'S', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (22, 'DEVVENTA', 'Devolución en ventas', 'FACTURACION', 'S', 'S', 'N', 'N', 'N');
-- Receivables.
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (31, 'RECIBO', 'Recibo de caja', 'CARTERA', 'N', 'S', 'N', 'S', 'N');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (32, 'NDCLI', 'Nota débito clientes', 'CARTERA', 'N', 'S', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (33, 'NCCLI', 'Nota crédito clientes', 'CARTERA', 'N', 'S', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (34, 'SALDOCLI', 'Saldo inicial clientes', 'CARTERA', 'N', 'S', 'N', 'N', 'N');
-- Payables.
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (41, 'FACTPROV', 'Factura de proveedor', 'PROVEEDORES', 'S', 'N', 'S', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (42, 'EGRESO', 'Comprobante de egreso', 'PROVEEDORES', 'N', 'N', 'S', 'S', 'N');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (43, 'NDPROV', 'Nota débito proveedores', 'PROVEEDORES', 'N', 'N', 'S', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (44, 'NCPROV', 'Nota crédito proveedores', 'PROVEEDORES', 'N', 'N', 'S', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (45, 'SALDOPRV', 'Saldo inicial proveedores', 'PROVEEDORES', 'N', 'N', 'S', 'N', 'N');
-- Cash box (64 is the deposit of card vouchers).
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (61, 'INGCAJA', 'Ingreso a caja', 'CAJA', 'N', 'N', 'N', 'S', 'N');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (62, 'EGRCAJA', 'Egreso de caja', 'CAJA', 'N', 'N', 'N', 'S', 'N');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (63, 'TRASCAJA', 'Traslado entre cajas', 'CAJA', 'N', 'N', 'N', 'S', 'N');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (64, 'CONSTARJ', 'Consignación de tarjetas', 'CAJA', 'N', 'N', 'N', 'S', 'N');
-- Banks.
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (71, 'CONSIGNA', 'Consignación', 'BANCOS', 'N', 'N', 'N', 'S', 'S');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (72, 'CHEQUE', 'Cheque', 'BANCOS', 'N', 'N', 'N', 'N', 'S');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (73, 'RETIRO', 'Retiro', 'BANCOS', 'N', 'N', 'N', 'N', 'S');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (74, 'NOTA DB', 'Nota débito', 'BANCOS', 'N', 'N', 'N', 'N', 'S');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (75, 'NOTA CR', 'Nota crédito', 'BANCOS', 'N', 'N', 'N', 'N', 'S');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (76, 'TRASLADO', 'Transferencia', 'BANCOS', 'N', 'N', 'N', 'N', 'S');
INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO, TIDO_INVE, TIDO_CART, TIDO_CXP, TIDO_CAJA, TIDO_BCOS)
    VALUES (77, 'DEVCHEQ', 'Devolución de cheque', 'BANCOS', 'N', 'N', 'N', 'S', 'S');

-- Audit trail of documents, written by the server when a document is stored
-- ('I'), annulled ('A') or deleted ('D'), and the annulment windows add the reason
-- in the transaction that annulled or deleted it (AUDI_TRANSACCION, set by the server).
CREATE TABLE auditoria (
    AUDI_ID       INTEGER      NOT NULL,
    tido_cod      INTEGER      NOT NULL,
    audi_iddoc    INTEGER      NOT NULL,
    audi_oper     CHAR(1)      NOT NULL,
    audi_hora     TIMESTAMP    NOT NULL,
    audi_usuario  VARCHAR(10),
    AUDI_RAZON    VARCHAR(250),
    AUDI_TRANSACCION BIGINT,
    CONSTRAINT pk_auditoria PRIMARY KEY (AUDI_ID)
);

CREATE INDEX ix_auditoria_documento ON auditoria (tido_cod, audi_iddoc, audi_oper);

CREATE GENERATOR GEN_AUDITORIA_ID;

SET TERM ^ ;

-- The identifier, time and user of an audit row are set by the server: a trigger
-- that writes one only names the document and the operation.
CREATE TRIGGER auditoria_bi FOR auditoria
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.AUDI_ID IS NULL OR NEW.AUDI_ID = 0) THEN
        NEW.AUDI_ID = NEXT VALUE FOR GEN_AUDITORIA_ID;
    IF (NEW.audi_hora IS NULL) THEN
        NEW.audi_hora = CURRENT_TIMESTAMP;
    IF (NEW.audi_usuario IS NULL) THEN
        NEW.audi_usuario = LEFT(CURRENT_USER, 10);
END^

SET TERM ; ^
