-- Import of bank accounts and bank documents from text files.
--
-- IMPORTACION_INVENTARIO holds, per import kind (8 accounts, 9 movements), the file
-- column of each datum the kind knows; the import offers it as the starting mapping.
-- Every line of a file is stored by one call of IMPORTE_CUENTA_BANCO or
-- IMPORTE_DOCUMENTO, a single statement: the line is stored whole or not at all, and a
-- refusal is the Spanish text the clerk reads. The document's triggers move the
-- prefix's counter, the month balances and the audit as for a document typed in.

CREATE TABLE IMPORTACION_INVENTARIO (
  IMIN_TIPO    INTEGER NOT NULL,
  IMIN_DATO    VARCHAR(60) NOT NULL,
  IMIN_COLUMNA INTEGER,
  IMIN_ANCHO   INTEGER,
  CONSTRAINT PK_IMPORTACION_INVENTARIO PRIMARY KEY (IMIN_TIPO, IMIN_DATO),
  CONSTRAINT CK_IMPORTACION_INVENTARIO_TIPO CHECK (IMIN_TIPO IN (8, 9))
);

SET TERM ^ ;

-- Stores one bank account of an imported file; ID is its new identifier.
CREATE OR ALTER PROCEDURE IMPORTE_CUENTA_BANCO (
  CODCTA VARCHAR(3), BANCO INTEGER, NUMERO VARCHAR(20), TITULAR VARCHAR(60),
  SUCURSAL VARCHAR(60), CTACONTA VARCHAR(20), GMFPOR DECIMAL(15,2))
RETURNS (ID INTEGER)
AS
DECLARE VARIABLE ERROR INTEGER;
BEGIN
  IF (TRIM(COALESCE(CODCTA, '')) = '') THEN
    EXCEPTION E_GENERAL 'Faltan datos: código de cuenta';
  IF (EXISTS (SELECT 1 FROM CUENTAS_BANCO WHERE CUBA_CODCTA = :CODCTA)) THEN
    EXCEPTION E_GENERAL 'La cuenta ' || CODCTA || ' ya existe.';
  IF (BANCO IS NULL OR NOT EXISTS (SELECT 1 FROM BANCOS WHERE BANC_COD = :BANCO)) THEN
    EXCEPTION E_GENERAL 'Banco no encontrado: ' || COALESCE(CAST(BANCO AS VARCHAR(11)), '') || '.';
  IF (TRIM(COALESCE(CTACONTA, '')) <> '') THEN
  BEGIN
    SELECT ERROR FROM VALIDE_CUENTA_C(:CTACONTA) INTO :ERROR;
    IF (ERROR = 1) THEN
      EXCEPTION E_GENERAL 'La cuenta especificada no existe.';
    IF (ERROR = 2) THEN
      EXCEPTION E_GENERAL 'El código de cuenta está incompleto o demasiado largo.';
    IF (ERROR = 3) THEN
      EXCEPTION E_GENERAL 'La cuenta es de nivel inferior al mínimo afectable.';
    IF (ERROR = 4) THEN
      EXCEPTION E_GENERAL 'La cuenta indicada tiene auxiliares definidos.';
  END
  EXECUTE PROCEDURE VALIDE_MONTO('la tasa del G.M.F.', :GMFPOR);
  EXECUTE PROCEDURE CAMBIE_ID_CUENTA_BANCO RETURNING_VALUES :ID;
  INSERT INTO CUENTAS_BANCO (CUBA_COD, BANC_COD, CUBA_CODCTA, CUBA_NUMERO, CUBA_TITULAR,
                             CUBA_SUCURSAL, CUBA_CTACONTA, CUBA_GMFPOR)
  VALUES (:ID, :BANCO, :CODCTA, :NUMERO, :TITULAR, :SUCURSAL, NULLIF(TRIM(:CTACONTA), ''),
          COALESCE(:GMFPOR, 0));
  WHEN SQLCODE -803 DO
    EXCEPTION E_GENERAL 'La cuenta ' || CODCTA || ' ya existe.';
END^

-- 1 when the account already holds a document of kind TIDO_COD with that prefix and
-- number (annulled ones included), else 0.
CREATE OR ALTER FUNCTION IMPORTE_DOCUMENTO_EXISTE (
  TIDO_COD INTEGER, CUBA_COD INTEGER, PREFIJO VARCHAR(4), NUMERO VARCHAR(20))
RETURNS SMALLINT
AS
DECLARE VARIABLE EXISTE SMALLINT = 0;
BEGIN
  IF (TIDO_COD = 71) THEN
    SELECT FIRST 1 1 FROM CONSIGNA WHERE CUBA_COD = :CUBA_COD AND PRBA_PREF = :PREFIJO
                             AND CONS_NUMERO = :NUMERO INTO :EXISTE;
  ELSE IF (TIDO_COD = 72) THEN
    SELECT FIRST 1 1 FROM CHEQUES WHERE CUBA_COD = :CUBA_COD AND PRBA_PREF = :PREFIJO
                            AND CHEQ_NUMERO = :NUMERO INTO :EXISTE;
  ELSE IF (TIDO_COD = 73) THEN
    SELECT FIRST 1 1 FROM RETIROS WHERE CUBA_COD = :CUBA_COD AND PRBA_PREF = :PREFIJO
                            AND RETI_NUMERO = :NUMERO INTO :EXISTE;
  ELSE IF (TIDO_COD = 74) THEN
    SELECT FIRST 1 1 FROM NOTAS_DEBITO WHERE CUBA_COD = :CUBA_COD AND PRBA_PREF = :PREFIJO
                                 AND NDBC_NUMERO = :NUMERO INTO :EXISTE;
  ELSE IF (TIDO_COD = 75) THEN
    SELECT FIRST 1 1 FROM NOTAS_CREDITO WHERE CUBA_COD = :CUBA_COD AND PRBA_PREF = :PREFIJO
                                  AND NCBC_NUMERO = :NUMERO INTO :EXISTE;
  ELSE
    SELECT FIRST 1 1 FROM DEVOLUCION_CHEQUES WHERE CUBA_COD = :CUBA_COD AND PRBA_PREF = :PREFIJO
                                       AND DVCH_NUMDOC = :NUMERO INTO :EXISTE;
  RETURN EXISTE;
END^

-- Stores one bank document of an imported file: kind TIDO_COD (71 to 75 or 77) on the
-- account CUBA_COD, prefix and number (already completed to six digits). A prefix the
-- account does not have yet is created with typed numbering, its counter at the number
-- (000000 when the number does not fit the counter). A deposit gets its single line of
-- cash (payment method 1) carrying the whole amount. ID is the document's identifier,
-- taken from the kind's generator.
CREATE OR ALTER PROCEDURE IMPORTE_DOCUMENTO (
  TIDO_COD INTEGER, CUBA_COD INTEGER, PREFIJO VARCHAR(4), NUMERO VARCHAR(20), FECHA DATE,
  CONCEPTO VARCHAR(60), MONTO DECIMAL(15,2), BENEF VARCHAR(60), EGRESO VARCHAR(10),
  USUARIO VARCHAR(10))
RETURNS (ID INTEGER)
AS
DECLARE VARIABLE NADA SMALLINT = 0;
BEGIN
  IF (TIDO_COD IS NULL OR TIDO_COD NOT IN (71, 72, 73, 74, 75, 77)) THEN
    EXCEPTION E_GENERAL 'Tipo de documento no importable: ' || COALESCE(CAST(TIDO_COD AS VARCHAR(11)), '');
  IF (CUBA_COD IS NULL OR NOT EXISTS (SELECT 1 FROM CUENTAS_BANCO WHERE CUBA_COD = :CUBA_COD)) THEN
    EXCEPTION E_GENERAL 'Cuenta de banco no encontrada.';
  IF (TRIM(COALESCE(PREFIJO, '')) = '' OR TRIM(COALESCE(NUMERO, '')) = '' OR FECHA IS NULL) THEN
    EXCEPTION E_GENERAL 'Faltan datos: ' ||
      TRIM(BOTH ', ' FROM IIF(TRIM(COALESCE(PREFIJO, '')) = '', 'prefijo, ', '') ||
                          IIF(TRIM(COALESCE(NUMERO, '')) = '', 'número, ', '') ||
                          IIF(FECHA IS NULL, 'fecha', ''));
  IF (MONTO IS NULL OR MONTO <= 0) THEN
    EXCEPTION E_GENERAL 'No puede grabar un documento en cero.';

  IF (IMPORTE_DOCUMENTO_EXISTE(TIDO_COD, CUBA_COD, PREFIJO, NUMERO) = 1) THEN
    EXCEPTION E_GENERAL 'Documento ya registrado.';

  IF (NOT EXISTS (SELECT 1 FROM PREFIJOS_BANCOS
                   WHERE TIDO_COD = :TIDO_COD AND CUBA_COD = :CUBA_COD AND PRBA_PREF = :PREFIJO)) THEN
  BEGIN
    INSERT INTO PREFIJOS_BANCOS (TIDO_COD, CUBA_COD, PRBA_PREF, PRBA_NUMERO, PRBA_AUTO)
    VALUES (:TIDO_COD, :CUBA_COD, :PREFIJO,
            IIF(:NUMERO SIMILAR TO '[0-9]{1,6}', :NUMERO, '000000'), 'N');
    -- Another session created it meanwhile.
    WHEN SQLCODE -803 DO
      NADA = 0;
  END

  BEGIN
    IF (TIDO_COD = 71) THEN
    BEGIN
      EXECUTE PROCEDURE CAMBIE_ID_CONSIGNA RETURNING_VALUES :ID;
      INSERT INTO CONSIGNA (CONS_ID, CUBA_COD, PRBA_PREF, CONS_NUMERO, CONS_FECHA, CONS_CONCEPTO,
                            CONS_ANULADO, CONS_TRANSMIT, CONS_USUARIO)
      VALUES (:ID, :CUBA_COD, :PREFIJO, :NUMERO, :FECHA, :CONCEPTO, 'N', 'N', :USUARIO);
      INSERT INTO CONSIGNA_DETALLE (CONS_ID, CODE_ITEM2, FOPA_ID, CODE_BANCO, CODE_CUENTA,
                                    CODE_NUMERO, CODE_FECHA, CODE_MONTO, CODE_ANULADO,
                                    CODE_TRANSMIT, CODE_DEVUELTO)
      VALUES (:ID, 1, 1, '', '', '', :FECHA, :MONTO, 'N', 'N', 'N');
    END
    ELSE IF (TIDO_COD = 72) THEN
    BEGIN
      EXECUTE PROCEDURE CAMBIE_ID_CHEQUE RETURNING_VALUES :ID;
      INSERT INTO CHEQUES (CHEQ_ID, CUBA_COD, PRBA_PREF, CHEQ_NUMERO, CHEQ_FECHA, CHEQ_IDEGRESO,
                           CHEQ_CONCEPTO, CHEQ_BENEF, CHEQ_MONTO, CHEQ_GMFPORC, CHEQ_GMFMONTO,
                           CHEQ_ANULADO, CHEQ_TRANSMIT, CHEQ_EGRESO, CHEQ_USUARIO)
      VALUES (:ID, :CUBA_COD, :PREFIJO, :NUMERO, :FECHA, 0, :CONCEPTO, :BENEF, :MONTO, 0, 0,
              'N', 'N', :EGRESO, :USUARIO);
    END
    ELSE IF (TIDO_COD = 73) THEN
    BEGIN
      EXECUTE PROCEDURE CAMBIE_ID_RETIRO RETURNING_VALUES :ID;
      -- No accompanying debit note: the file's line is the withdrawal alone.
      INSERT INTO RETIROS (RETI_ID, CUBA_COD, PRBA_PREF, RETI_NUMERO, RETI_FECHA, RETI_IDEGRESO,
                           RETI_CONCEPTO, RETI_MONTO, RETI_IVAPORC, RETI_IVAMONTO, RETI_GMFPORC,
                           RETI_GMFMONTO, RETI_ANULADO, RETI_TRANSMIT, RETI_BENEF, RETI_GENNOTA,
                           RETI_EGRESO, RETI_USUARIO)
      VALUES (:ID, :CUBA_COD, :PREFIJO, :NUMERO, :FECHA, 0, :CONCEPTO, :MONTO, 0, 0, 0, 0,
              'N', 'N', :BENEF, 'N', :EGRESO, :USUARIO);
    END
    ELSE IF (TIDO_COD = 74) THEN
    BEGIN
      EXECUTE PROCEDURE CAMBIE_ID_NOTA_DB_BANCO RETURNING_VALUES :ID;
      INSERT INTO NOTAS_DEBITO (NDBC_ID, CUBA_COD, PRBA_PREF, NDBC_NUMERO, NDBC_FECHA,
                                NDBC_CONCEPTO, NDBC_MONTO, NDBC_IVAPORC, NDBC_IVAMONTO,
                                NDBC_GMFPORC, NDBC_GMFMONTO, NDBC_ANULADO, NDBC_TRANSMIT,
                                NDBC_USUARIO)
      VALUES (:ID, :CUBA_COD, :PREFIJO, :NUMERO, :FECHA, :CONCEPTO, :MONTO, 0, 0, 0, 0, 'N', 'N',
              :USUARIO);
    END
    ELSE IF (TIDO_COD = 75) THEN
    BEGIN
      EXECUTE PROCEDURE CAMBIE_ID_NOTA_CR_BANCO RETURNING_VALUES :ID;
      INSERT INTO NOTAS_CREDITO (NCBC_ID, CUBA_COD, PRBA_PREF, NCBC_NUMERO, NCBC_FECHA,
                                 NCBC_CONCEPTO, NCBC_MONTO, NCBC_ANULADO, NCBC_TRANSMIT,
                                 NCBC_USUARIO)
      VALUES (:ID, :CUBA_COD, :PREFIJO, :NUMERO, :FECHA, :CONCEPTO, :MONTO, 'N', 'N', :USUARIO);
    END
    ELSE
    BEGIN
      EXECUTE PROCEDURE CAMBIE_ID_DEV_CHEQUES RETURNING_VALUES :ID;
      INSERT INTO DEVOLUCION_CHEQUES (DVCH_ID, CUBA_COD, PRBA_PREF, DVCH_NUMDOC, DVCH_CONC,
                                      DVCH_BANCO, DVCH_CUENTA, DVCH_NROCH, DVCH_FECHA,
                                      DVCH_CARTERA, DVCH_MONTO, DVCH_ANULADO, DVCH_TRANSMIT,
                                      TERC_NIT, DVCH_NOMTERC, DVCH_USUARIO)
      VALUES (:ID, :CUBA_COD, :PREFIJO, :NUMERO, :CONCEPTO, '', '0', '', :FECHA, 'N', :MONTO,
              'N', 'N', '', '', :USUARIO);
    END
    -- Another session stored the same number meanwhile; any other refusal stands.
    WHEN SQLCODE -803 DO
    BEGIN
      IF (IMPORTE_DOCUMENTO_EXISTE(TIDO_COD, CUBA_COD, PREFIJO, NUMERO) = 1) THEN
        EXCEPTION E_GENERAL 'Documento ya registrado.';
      EXCEPTION;
    END
  END
END^

SET TERM ; ^
