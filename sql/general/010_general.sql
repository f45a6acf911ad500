-- General database of the suite (general.fdb): its users and its companies.
-- Every module of the suite reads these two tables, and the administration
-- command fills them.

-- Users of the suite. The code is also the database user name with which a
-- module connects to the company and general databases.
CREATE TABLE usuario (
    usua_cod      VARCHAR(10)  NOT NULL,
    usua_nombre   VARCHAR(60)  NOT NULL,
    usua_admin    CHAR(1)      DEFAULT 'N' NOT NULL,
    usua_cargo    VARCHAR(60),
    usua_email    VARCHAR(100),
    usua_activo   CHAR(1)      DEFAULT 'S' NOT NULL,
    usua_creado   TIMESTAMP    DEFAULT CURRENT_TIMESTAMP NOT NULL,
    CONSTRAINT pk_usuario PRIMARY KEY (usua_cod),
    CONSTRAINT ck_usuario_cod CHECK (TRIM(usua_cod) <> ''),
    CONSTRAINT ck_usuario_admin CHECK (usua_admin IN ('S', 'N')),
    CONSTRAINT ck_usuario_activo CHECK (usua_activo IN ('S', 'N'))
);

-- Companies. The code is also the name of the data folder of the company
-- (datos/<code>/quorvan.fdb), so it is held to three letters or digits.
CREATE TABLE COMPANIA (
    COMP_COD         CHAR(3)      NOT NULL,
    COM_NOMBRE       VARCHAR(80)  NOT NULL,
    COMP_NIT         VARCHAR(20),
    COMP_DIR         VARCHAR(140),
    COMP_TELS        VARCHAR(140),
    COMP_ENCABEZADO  VARCHAR(140),
    COMP_LOGO        BLOB SUB_TYPE BINARY,
    COMP_CIUDAD      VARCHAR(60),
    COMP_EMAIL       VARCHAR(100),
    COMP_CREADA      TIMESTAMP    DEFAULT CURRENT_TIMESTAMP NOT NULL,
    CONSTRAINT pk_compania PRIMARY KEY (COMP_COD),
    CONSTRAINT ck_compania_cod CHECK (COMP_COD SIMILAR TO '[0-9A-Za-z]{3}')
);
