-- Privileges of a database of the suite, applied after every table of its schema and again
-- after every upgrade. Running this file again is harmless.
--
-- Two roles: QUORVAN_AUXILIAR, the clerk, reads every table and writes documents, their
-- lines and the masters a clerk keeps, but none of the rows that only an administrator or
-- the server's own procedures may change; QUORVAN_ADMINISTRADOR writes every table. Every
-- user holds the clerk role, an administrator the administrator role too; the module
-- attaches with the role of its user. Nothing is granted to PUBLIC but the right to run
-- NEXT VALUE FOR and to raise the server's exceptions.
--
-- Procedures, functions and triggers hold their own grants on exactly what they use, so a
-- clerk changes counters, balances and the audit only through them.

SET TERM ^ ;

EXECUTE BLOCK
AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'QUORVAN_AUXILIAR')) THEN
        EXECUTE STATEMENT 'CREATE ROLE QUORVAN_AUXILIAR';
    IF (NOT EXISTS (SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'QUORVAN_ADMINISTRADOR')) THEN
        EXECUTE STATEMENT 'CREATE ROLE QUORVAN_ADMINISTRADOR';
END^

EXECUTE BLOCK
AS
    DECLARE VARIABLE nombre VARCHAR(63) CHARACTER SET UNICODE_FSS;
    DECLARE VARIABLE objeto VARCHAR(63) CHARACTER SET UNICODE_FSS;
    DECLARE VARIABLE clase VARCHAR(10);
    DECLARE VARIABLE tipo INTEGER;
    DECLARE VARIABLE vista SMALLINT;
BEGIN
    -- What an earlier schema granted to PUBLIC goes.
    FOR SELECT DISTINCT TRIM(RDB$RELATION_NAME) FROM RDB$USER_PRIVILEGES
        WHERE RDB$USER = 'PUBLIC' AND RDB$OBJECT_TYPE = 0
          AND RDB$RELATION_NAME NOT STARTING WITH 'RDB$'
          AND RDB$RELATION_NAME NOT STARTING WITH 'MON$'
          AND RDB$RELATION_NAME NOT STARTING WITH 'SEC$'
        INTO :nombre
    DO
        EXECUTE STATEMENT 'REVOKE ALL ON "' || REPLACE(nombre, '"', '""') || '" FROM PUBLIC';
    FOR SELECT DISTINCT TRIM(RDB$RELATION_NAME) FROM RDB$USER_PRIVILEGES
        WHERE RDB$USER = 'PUBLIC' AND RDB$OBJECT_TYPE = 5 AND RDB$PRIVILEGE = 'X'
          AND RDB$RELATION_NAME NOT STARTING WITH 'RDB$'
        INTO :nombre
    DO
        EXECUTE STATEMENT 'REVOKE EXECUTE ON PROCEDURE "' || REPLACE(nombre, '"', '""') || '" FROM PUBLIC';

    -- Tables and views: both roles read them; the administrator writes every one, the
    -- clerk all but access, settings, users, companies, the audit, the balances and the
    -- counters.
    FOR SELECT TRIM(RDB$RELATION_NAME), IIF(RDB$VIEW_BLR IS NULL, 0, 1) FROM RDB$RELATIONS
        WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
        INTO :nombre, :vista
    DO
    BEGIN
        objeto = '"' || REPLACE(nombre, '"', '""') || '"';
        EXECUTE STATEMENT 'GRANT ALL ON ' || objeto || ' TO ROLE QUORVAN_ADMINISTRADOR';
        IF (vista = 1 OR nombre IN ('ACCESO_USUARIO', 'CONFIGURACION', 'USUARIO', 'COMPANIA',
                                    'AUDITORIA', 'SALDOS_BANCO', 'PREFIJOS_BANCOS', 'PREFIJOS')) THEN
        BEGIN
            EXECUTE STATEMENT 'REVOKE INSERT, UPDATE, DELETE ON ' || objeto || ' FROM ROLE QUORVAN_AUXILIAR';
            EXECUTE STATEMENT 'GRANT SELECT ON ' || objeto || ' TO ROLE QUORVAN_AUXILIAR';
        END
        ELSE
            EXECUTE STATEMENT 'GRANT ALL ON ' || objeto || ' TO ROLE QUORVAN_AUXILIAR';
    END

    -- Routines: both roles run them.
    FOR SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES
        WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL
        INTO :nombre
    DO
    BEGIN
        objeto = '"' || REPLACE(nombre, '"', '""') || '"';
        EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE ' || objeto || ' TO ROLE QUORVAN_AUXILIAR';
        EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE ' || objeto || ' TO ROLE QUORVAN_ADMINISTRADOR';
    END
    -- (declared external functions take no privileges)
    FOR SELECT TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS
        WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL
          AND COALESCE(RDB$LEGACY_FLAG, 0) = 0
        INTO :nombre
    DO
    BEGIN
        objeto = '"' || REPLACE(nombre, '"', '""') || '"';
        EXECUTE STATEMENT 'GRANT EXECUTE ON FUNCTION ' || objeto || ' TO ROLE QUORVAN_AUXILIAR';
        EXECUTE STATEMENT 'GRANT EXECUTE ON FUNCTION ' || objeto || ' TO ROLE QUORVAN_ADMINISTRADOR';
    END
    FOR SELECT TRIM(RDB$PACKAGE_NAME) FROM RDB$PACKAGES
        WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
        INTO :nombre
    DO
    BEGIN
        objeto = '"' || REPLACE(nombre, '"', '""') || '"';
        EXECUTE STATEMENT 'GRANT EXECUTE ON PACKAGE ' || objeto || ' TO ROLE QUORVAN_AUXILIAR';
        EXECUTE STATEMENT 'GRANT EXECUTE ON PACKAGE ' || objeto || ' TO ROLE QUORVAN_ADMINISTRADOR';
    END

    -- Generators and exceptions: anyone may take a value or raise one.
    FOR SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS
        WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
        INTO :nombre
    DO
        EXECUTE STATEMENT 'GRANT USAGE ON SEQUENCE "' || REPLACE(nombre, '"', '""') || '" TO PUBLIC';
    FOR SELECT TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS
        WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
        INTO :nombre
    DO
        EXECUTE STATEMENT 'GRANT USAGE ON EXCEPTION "' || REPLACE(nombre, '"', '""') || '" TO PUBLIC';

    -- Every procedure, function and trigger: what it uses, as the server recorded it
    -- (tables and views, procedures, functions). A trigger also gets its own table.
    FOR SELECT DISTINCT TRIM(d.RDB$DEPENDENT_NAME),
               CASE d.RDB$DEPENDENT_TYPE WHEN 2 THEN 'TRIGGER' WHEN 5 THEN 'PROCEDURE' ELSE 'FUNCTION' END,
               TRIM(d.RDB$DEPENDED_ON_NAME), d.RDB$DEPENDED_ON_TYPE
          FROM RDB$DEPENDENCIES d
         WHERE d.RDB$DEPENDENT_TYPE IN (2, 5, 15) AND d.RDB$DEPENDED_ON_TYPE IN (0, 1, 5, 15)
           AND d.RDB$DEPENDED_ON_NAME NOT STARTING WITH 'RDB$'
           AND d.RDB$DEPENDED_ON_NAME NOT STARTING WITH 'MON$'
           AND NOT EXISTS (SELECT 1 FROM RDB$TRIGGERS t WHERE t.RDB$TRIGGER_NAME = d.RDB$DEPENDENT_NAME
                                                        AND COALESCE(t.RDB$SYSTEM_FLAG, 0) <> 0)
           AND NOT EXISTS (SELECT 1 FROM RDB$PROCEDURES p WHERE p.RDB$PROCEDURE_NAME = d.RDB$DEPENDENT_NAME
                                                          AND p.RDB$PACKAGE_NAME IS NOT NULL)
        UNION
        SELECT DISTINCT TRIM(RDB$TRIGGER_NAME), 'TRIGGER', TRIM(RDB$RELATION_NAME), 0
          FROM RDB$TRIGGERS
         WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$RELATION_NAME IS NOT NULL
        INTO :nombre, :clase, :objeto, :tipo
    DO
        EXECUTE STATEMENT
            CASE tipo WHEN 5 THEN 'GRANT EXECUTE ON PROCEDURE ' WHEN 15 THEN 'GRANT EXECUTE ON FUNCTION '
                      ELSE 'GRANT ALL ON ' END ||
            '"' || REPLACE(objeto, '"', '""') || '" TO ' || clase || ' "' || REPLACE(nombre, '"', '""') || '"';
END^

-- The clerk who keeps the prefix registry adds, changes and deletes prefixes (the server
-- keeps those that documents hold), but does not move the counter of a prefix that exists:
-- only the numbering does.
EXECUTE BLOCK
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PREFIJOS_BANCOS')) THEN
        EXECUTE STATEMENT 'GRANT INSERT, DELETE, UPDATE (TIDO_COD, CUBA_COD, PRBA_PREF, PRBA_AUTO, '
                          || 'PRBA_ACTIVO, PRBA_PROY, PRBA_CENTRO, TICO_COD, PRBA_USUARIO) '
                          || 'ON PREFIJOS_BANCOS TO ROLE QUORVAN_AUXILIAR';
END^

-- The clerk who annuls or deletes a document writes the reason into the audit row the
-- server wrote for it, in the same transaction (the trigger AUDITORIA_RAZON), and nothing
-- else of the audit.
EXECUTE BLOCK
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'AUDITORIA'
                                                    AND RDB$FIELD_NAME = 'AUDI_RAZON')) THEN
        EXECUTE STATEMENT 'GRANT UPDATE (AUDI_RAZON) ON AUDITORIA TO ROLE QUORVAN_AUXILIAR';
END^

SET TERM ; ^
