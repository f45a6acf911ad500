-- Privileges of a database of the suite, applied after every table of its schema.
-- A module connects under the user name of the clerk (in embedded mode without a
-- password, with the SQL privileges of that name), so every user object is
-- granted to PUBLIC. Running this file again is harmless.

SET TERM ^ ;

EXECUTE BLOCK
AS
    DECLARE VARIABLE nombre VARCHAR(63) CHARACTER SET UNICODE_FSS;
BEGIN
    -- Tables and views.
    FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS
        WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
        INTO :nombre
    DO
        EXECUTE STATEMENT 'GRANT ALL ON "' || REPLACE(nombre, '"', '""') || '" TO PUBLIC';

    -- Stored procedures outside packages.
    FOR SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES
        WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL
        INTO :nombre
    DO
        EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE "' || REPLACE(nombre, '"', '""') || '" TO PUBLIC';

    -- Stored functions outside packages (declared external functions take no privileges).
    FOR SELECT TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS
        WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL
          AND COALESCE(RDB$LEGACY_FLAG, 0) = 0
        INTO :nombre
    DO
        EXECUTE STATEMENT 'GRANT EXECUTE ON FUNCTION "' || REPLACE(nombre, '"', '""') || '" TO PUBLIC';

    -- Packages.
    FOR SELECT TRIM(RDB$PACKAGE_NAME) FROM RDB$PACKAGES
        WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
        INTO :nombre
    DO
        EXECUTE STATEMENT 'GRANT EXECUTE ON PACKAGE "' || REPLACE(nombre, '"', '""') || '" TO PUBLIC';

    -- Generators: procedures and triggers run NEXT VALUE FOR with the rights of the caller.
    FOR SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS
        WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
        INTO :nombre
    DO
        EXECUTE STATEMENT 'GRANT USAGE ON SEQUENCE "' || REPLACE(nombre, '"', '""') || '" TO PUBLIC';

    -- Exceptions: raising one needs the right to use it.
    FOR SELECT TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS
        WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
        INTO :nombre
    DO
        EXECUTE STATEMENT 'GRANT USAGE ON EXCEPTION "' || REPLACE(nombre, '"', '""') || '" TO PUBLIC';
END^

SET TERM ; ^
