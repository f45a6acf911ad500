-- What the server does when a bank document is stored, annulled or deleted, for every
-- clerk at once: the prefix's counter moves past the stored number, an audit row records
-- the operation, the stored month balances follow the document, and the debit note that
-- accompanies a transfer or a withdrawal is created, annulled and deleted with it.
--
-- Annulling (the annulled flag from 'N' to 'S') and deleting happen in the statement's
-- transaction, by ANULE_DOCUMENTO whatever the kind: the posting record and the voucher
-- go, an audit row 'A' or 'D' records who and when (and outlives the document), a
-- deposit's lines are annulled with it (giving their documents back to their boxes), a
-- deleted document's complaints (ERRORES) go too. An annulled document is never made
-- live again. What lies before the lock date is neither annulled nor deleted
-- (VALIDE_BLOQUEO_DOCUMENTO), and a deposit that a live return holds neither
-- (CONSIGNA_DEVUELTA); the returned line is given back by DEVOLUCION_CHEQUES_MARCA.

CREATE EXCEPTION E_DOCUMENTO_ANULADO 'Un documento anulado no se puede reactivar.';

-- The accompanying debit note names the transfer or withdrawal it comes from.
ALTER TABLE NOTAS_DEBITO ADD NDBC_ORIGEN_TIPO INTEGER;
ALTER TABLE NOTAS_DEBITO ADD NDBC_ORIGEN_ID INTEGER;
CREATE INDEX IX_NOTAS_DEBITO_ORIGEN ON NOTAS_DEBITO (NDBC_ORIGEN_TIPO, NDBC_ORIGEN_ID);

SET TERM ^ ;

-- Moves a prefix's counter to the number after a stored one, when that is higher.
-- Numbers that are not plain digits, or whose successor no longer fits the six digits
-- of the counter, leave it as it is. Returned cheques also move the suite-wide
-- counter of PREFIJOS when they are numbered for the whole company (the setting
-- "CONSECUTIVOS POR CUENTA" of BANCOS, DEVOLUCIONES is not 'SI'), or when the
-- account has no prefix row of its own. When
-- another clerk's document moved the same counter at the same time, the move waits for
-- it and is made again on the counter it left.
CREATE OR ALTER PROCEDURE AVANCE_PREFIJO (
  TIDO_COD INTEGER, CUBA_COD INTEGER, PREFIJO VARCHAR(4), NUMERO VARCHAR(20))
AS
DECLARE VARIABLE SIGUIENTE BIGINT;
DECLARE VARIABLE TEXTO VARCHAR(20);
DECLARE VARIABLE HECHO SMALLINT = 0;
DECLARE VARIABLE INTENTOS INTEGER = 0;
DECLARE VARIABLE POR_EMPRESA SMALLINT = 0;
BEGIN
  IF (NUMERO IS NULL OR NOT (NUMERO SIMILAR TO '[0-9]+') OR CHAR_LENGTH(NUMERO) > 18) THEN
    EXIT;
  IF (TIDO_COD = 77 AND NOT EXISTS (
        SELECT 1 FROM configuracion
         WHERE conf_modulo = 'BANCOS' AND conf_categoria = 'DEVOLUCIONES'
           AND conf_propiedad = 'CONSECUTIVOS POR CUENTA' AND TRIM(conf_valor) = 'SI')) THEN
    POR_EMPRESA = 1;
  SIGUIENTE = CAST(NUMERO AS BIGINT) + 1;
  TEXTO = CAST(SIGUIENTE AS VARCHAR(20));
  IF (CHAR_LENGTH(TEXTO) > 6) THEN
    EXIT;
  TEXTO = LPAD(TEXTO, 6, '0');
  WHILE (HECHO = 0) DO
  BEGIN
    UPDATE PREFIJOS_BANCOS
       SET PRBA_NUMERO = :TEXTO
     WHERE TIDO_COD = :TIDO_COD AND CUBA_COD = :CUBA_COD AND PRBA_PREF = :PREFIJO
       AND (NOT (PRBA_NUMERO SIMILAR TO '[0-9]+') OR CAST(PRBA_NUMERO AS BIGINT) < :SIGUIENTE);
    IF (TIDO_COD = 77 AND (POR_EMPRESA = 1 OR NOT EXISTS (
          SELECT 1 FROM PREFIJOS_BANCOS
           WHERE TIDO_COD = 77 AND CUBA_COD = :CUBA_COD AND PRBA_PREF = :PREFIJO))) THEN
      UPDATE PREFIJOS
         SET PREF_ACTUAL = :TEXTO
       WHERE TIDO_COD = 77 AND PREF_PRE = :PREFIJO
         AND (PREF_ACTUAL IS NULL OR NOT (PREF_ACTUAL SIMILAR TO '[0-9]+')
              OR CAST(PREF_ACTUAL AS BIGINT) < :SIGUIENTE);
    HECHO = 1;
    WHEN GDSCODE deadlock DO
    BEGIN
      INTENTOS = INTENTOS + 1;
      IF (INTENTOS >= 100) THEN
        EXCEPTION;
    END
  END
END^

-- The audit row of an operation on a document: I stored, A annulled, D deleted.
CREATE OR ALTER PROCEDURE AUDITE_DOCUMENTO (
  TIDO_COD INTEGER, ID INTEGER, OPERACION CHAR(1), USUARIO VARCHAR(10))
AS
BEGIN
  INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_USUARIO)
  VALUES (:TIDO_COD, :ID, :OPERACION, :USUARIO);
END^

-- The reason of an audit row is written by the transaction that wrote the row (the
-- annulment or deletion and its reason are one transaction), never later by another.
CREATE OR ALTER TRIGGER AUDITORIA_RAZON FOR AUDITORIA
ACTIVE BEFORE INSERT OR UPDATE POSITION 1 AS
BEGIN
  IF (INSERTING) THEN
    NEW.AUDI_TRANSACCION = CURRENT_TRANSACTION;
  ELSE
  BEGIN
    IF (NEW.AUDI_RAZON IS DISTINCT FROM OLD.AUDI_RAZON
        AND OLD.AUDI_TRANSACCION IS DISTINCT FROM CURRENT_TRANSACTION) THEN
      EXCEPTION E_GENERAL 'La razón solo se registra al anular o eliminar el documento.';
    NEW.AUDI_TRANSACCION = OLD.AUDI_TRANSACCION;
  END
END^

-- An annulled or deleted document keeps no posting record and no voucher.
CREATE OR ALTER PROCEDURE QUITE_CONTABILIDAD (TIDO_COD INTEGER, ID INTEGER)
AS
BEGIN
  DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = :TIDO_COD AND ENCO_IDREF = :ID;
  DELETE FROM CONTABILIZACION
   WHERE CNTB_TIPOREF = CAST(:TIDO_COD AS VARCHAR(2)) AND CNTB_IDREF = :ID;
END^

-- What annulling (ELIMINA 0, the annulled flag going from ANTES to DESPUES) or deleting
-- (ELIMINA 1, ANTES the flag it had) document ID of kind TIDO_COD does, from the trigger
-- <TABLE>_ANULACION of every kind. A row with identifier 0 is not yet a document.
CREATE OR ALTER PROCEDURE ANULE_DOCUMENTO (
  TIDO_COD INTEGER, ID INTEGER, ANTES CHAR(1), DESPUES CHAR(1), ELIMINA SMALLINT)
AS
BEGIN
  IF (ELIMINA = 0) THEN
  BEGIN
    IF (ANTES = 'S' AND DESPUES IS DISTINCT FROM 'S') THEN
      EXCEPTION E_DOCUMENTO_ANULADO;
    IF (ID = 0 OR ANTES = 'S' OR DESPUES IS DISTINCT FROM 'S') THEN
      EXIT;
    EXECUTE PROCEDURE AUDITE_DOCUMENTO(:TIDO_COD, :ID, 'A', NULL);
    EXECUTE PROCEDURE QUITE_CONTABILIDAD(:TIDO_COD, :ID);
    IF (TIDO_COD IN (73, 76)) THEN
      UPDATE NOTAS_DEBITO SET NDBC_ANULADO = 'S'
       WHERE NDBC_ORIGEN_TIPO = :TIDO_COD AND NDBC_ORIGEN_ID = :ID
         AND NDBC_ANULADO IS DISTINCT FROM 'S';
    IF (TIDO_COD = 71) THEN
      UPDATE CONSIGNA_DETALLE SET CODE_ANULADO = 'S'
       WHERE CONS_ID = :ID AND CODE_ANULADO IS DISTINCT FROM 'S';
    EXIT;
  END
  IF (ID = 0) THEN
    EXIT;
  EXECUTE PROCEDURE AUDITE_DOCUMENTO(:TIDO_COD, :ID, 'D', NULL);
  EXECUTE PROCEDURE QUITE_CONTABILIDAD(:TIDO_COD, :ID);
  DELETE FROM ERRORES WHERE erro_tipodoc = :TIDO_COD AND erro_iddoc = :ID;
  -- A deposit's lines go by their key's cascade.
  IF (TIDO_COD IN (73, 76)) THEN
    DELETE FROM NOTAS_DEBITO WHERE NDBC_ORIGEN_TIPO = :TIDO_COD AND NDBC_ORIGEN_ID = :ID;
END^

-- Creates the debit note that accompanies a transfer (76) or a withdrawal (73) whose
-- note flag (TRAS_GENNOTA, RETI_GENNOTA) is 'S' and that has a note amount: the note's
-- prefix (one of the account's debit-note prefixes), number, amount and tax come from
-- the document's note columns, its account and date from the document. The note carries
-- no levy of its own: the document's levy already counts the note's amount.
CREATE OR ALTER PROCEDURE CREE_NOTA_ACOMPANANTE (
  TIDO_COD INTEGER, ID INTEGER, CUBA_COD INTEGER, FECHA DATE, NUMERO_DOC VARCHAR(20),
  PREFIJO VARCHAR(4), NUMERO VARCHAR(8), MONTO DECIMAL(15,2), IVAPORC DECIMAL(15,2),
  IVAMONTO DECIMAL(15,2), USUARIO VARCHAR(10))
AS
DECLARE VARIABLE NOTA INTEGER;
DECLARE VARIABLE GENERAR CHAR(1);
BEGIN
  IF (TIDO_COD = 76) THEN
    SELECT TRAS_GENNOTA FROM TRASLADOS WHERE TRAS_ID = :ID INTO :GENERAR;
  ELSE
    SELECT RETI_GENNOTA FROM RETIROS WHERE RETI_ID = :ID INTO :GENERAR;
  IF (GENERAR IS DISTINCT FROM 'S' OR MONTO IS NULL OR MONTO = 0) THEN
    EXIT;
  IF (PREFIJO IS NULL OR TRIM(PREFIJO) = '' OR NUMERO IS NULL OR TRIM(NUMERO) = '') THEN
    EXCEPTION E_GENERAL 'Falta el prefijo o el número de la nota débito.';
  IF (NOT EXISTS (SELECT 1 FROM PREFIJOS_BANCOS
                   WHERE TIDO_COD = 74 AND CUBA_COD = :CUBA_COD AND PRBA_PREF = :PREFIJO)) THEN
    EXCEPTION E_GENERAL 'El prefijo ' || PREFIJO ||
      ' no es un prefijo de notas débito de la cuenta del documento.';
  IF (EXISTS (SELECT 1 FROM NOTAS_DEBITO
               WHERE CUBA_COD = :CUBA_COD AND PRBA_PREF = :PREFIJO AND NDBC_NUMERO = :NUMERO)) THEN
    EXCEPTION E_GENERAL 'La nota débito ' || PREFIJO || ' ' || NUMERO || ' ya existe en la cuenta.';
  NOTA = NEXT VALUE FOR GEN_NOTA_DB_BANCO;
  INSERT INTO NOTAS_DEBITO (NDBC_ID, CUBA_COD, PRBA_PREF, NDBC_NUMERO, NDBC_FECHA,
                            NDBC_CONCEPTO, NDBC_MONTO, NDBC_IVAPORC, NDBC_IVAMONTO,
                            NDBC_GMFPORC, NDBC_GMFMONTO, NDBC_ANULADO, NDBC_TRANSMIT,
                            NDBC_USUARIO, NDBC_ORIGEN_TIPO, NDBC_ORIGEN_ID)
  VALUES (:NOTA, :CUBA_COD, :PREFIJO, :NUMERO, :FECHA,
          IIF(:TIDO_COD = 76, 'Nota débito del traslado ', 'Nota débito del retiro ') || :NUMERO_DOC,
          :MONTO, COALESCE(:IVAPORC, 0), COALESCE(:IVAMONTO, 0), 0, 0, 'N', 'N',
          :USUARIO, :TIDO_COD, :ID);
END^

-- Every table of documents gets the same rules, written once here for the seven kinds.
EXECUTE BLOCK AS
DECLARE VARIABLE TABLA VARCHAR(31);
DECLARE VARIABLE TIPO VARCHAR(2);
DECLARE VARIABLE ID VARCHAR(31);
DECLARE VARIABLE NUMERO VARCHAR(31);
DECLARE VARIABLE USUARIO VARCHAR(31);
DECLARE VARIABLE ANULADO VARCHAR(31);
DECLARE VARIABLE NOTA VARCHAR(400);
BEGIN
  FOR SELECT TRIM(T), TRIM(K), TRIM(I), TRIM(N), TRIM(U), TRIM(A) FROM (
        SELECT 'CONSIGNA' T, '71' K, 'CONS_ID' I, 'CONS_NUMERO' N, 'CONS_USUARIO' U, 'CONS_ANULADO' A FROM RDB$DATABASE
        UNION ALL SELECT 'CHEQUES', '72', 'CHEQ_ID', 'CHEQ_NUMERO', 'CHEQ_USUARIO', 'CHEQ_ANULADO' FROM RDB$DATABASE
        UNION ALL SELECT 'RETIROS', '73', 'RETI_ID', 'RETI_NUMERO', 'RETI_USUARIO', 'RETI_ANULADO' FROM RDB$DATABASE
        UNION ALL SELECT 'NOTAS_DEBITO', '74', 'NDBC_ID', 'NDBC_NUMERO', 'NDBC_USUARIO', 'NDBC_ANULADO' FROM RDB$DATABASE
        UNION ALL SELECT 'NOTAS_CREDITO', '75', 'NCBC_ID', 'NCBC_NUMERO', 'NCBC_USUARIO', 'NCBC_ANULADO' FROM RDB$DATABASE
        UNION ALL SELECT 'TRASLADOS', '76', 'TRAS_ID', 'TRAS_NUMERO', 'TRAS_USUARIO', 'TRAS_ANULADO' FROM RDB$DATABASE
        UNION ALL SELECT 'DEVOLUCION_CHEQUES', '77', 'DVCH_ID', 'DVCH_NUMDOC', 'DVCH_USUARIO', 'DVCH_ANULADO' FROM RDB$DATABASE)
      INTO :TABLA, :TIPO, :ID, :NUMERO, :USUARIO, :ANULADO
  DO
  BEGIN
    -- Balances: take away what the row contributed before the change, add what it
    -- contributes after it.
    EXECUTE STATEMENT 'CREATE OR ALTER TRIGGER ' || TABLA || '_SALDO_A FOR ' || TABLA ||
      ' ACTIVE BEFORE UPDATE OR DELETE POSITION 10 AS BEGIN ' ||
      'EXECUTE PROCEDURE SALDOS_BANCO_DOCUMENTO(' || TIPO || ', OLD.' || ID || ', -1); END';
    EXECUTE STATEMENT 'CREATE OR ALTER TRIGGER ' || TABLA || '_SALDO_D FOR ' || TABLA ||
      ' ACTIVE AFTER INSERT OR UPDATE POSITION 10 AS BEGIN ' ||
      'EXECUTE PROCEDURE SALDOS_BANCO_DOCUMENTO(' || TIPO || ', NEW.' || ID || ', 1); END';

    NOTA = '';
    IF (TIPO IN ('73', '76')) THEN
      NOTA = 'EXECUTE PROCEDURE CREE_NOTA_ACOMPANANTE(' || TIPO || ', NEW.' || ID ||
        ', NEW.CUBA_COD, NEW.' || IIF(TIPO = '76', 'TRAS_FECHA', 'RETI_FECHA') ||
        ', NEW.' || NUMERO ||
        IIF(TIPO = '76',
            ', NEW.TRAS_NOTAPREF, NEW.TRAS_NOTA, NEW.TRAS_NOTAMONTO, NEW.TRAS_IVAPORC2, NEW.TRAS_IVAMONTO2',
            ', NEW.RETI_NOTAPREF, NEW.RETI_NOTA, NEW.RETI_NOTAMONTO, NEW.RETI_IVAPORC, NEW.RETI_IVAMONTO') ||
        ', NEW.' || USUARIO || '); ';

    -- Storing: a new row, or an unfinished one that receives its identifier.
    EXECUTE STATEMENT 'CREATE OR ALTER TRIGGER ' || TABLA || '_REGLAS FOR ' || TABLA ||
      ' ACTIVE AFTER INSERT OR UPDATE POSITION 20 AS BEGIN ' ||
      'IF (NEW.' || ID || ' <> 0 AND (INSERTING OR OLD.' || ID || ' = 0)) THEN BEGIN ' ||
      '  EXECUTE PROCEDURE AVANCE_PREFIJO(' || TIPO || ', NEW.CUBA_COD, NEW.PRBA_PREF, NEW.' || NUMERO || '); ' ||
      '  EXECUTE PROCEDURE AUDITE_DOCUMENTO(' || TIPO || ', NEW.' || ID || ', ''I'', NEW.' || USUARIO || '); ' ||
      NOTA ||
      'END ' ||
      'END';

    -- Annulling and deleting, once the row is this transaction's (a clerk who annuls
    -- what another is annulling waits for the row, not for what hangs from it), before
    -- anything else that follows the row's change.
    EXECUTE STATEMENT 'CREATE OR ALTER TRIGGER ' || TABLA || '_ANULACION FOR ' || TABLA ||
      ' ACTIVE AFTER UPDATE OR DELETE POSITION 0 AS BEGIN ' ||
      'IF (DELETING) THEN ' ||
      '  EXECUTE PROCEDURE ANULE_DOCUMENTO(' || TIPO || ', OLD.' || ID || ', OLD.' || ANULADO || ', NULL, 1); ' ||
      'ELSE IF (NEW.' || ANULADO || ' IS DISTINCT FROM OLD.' || ANULADO || ') THEN ' ||
      '  EXECUTE PROCEDURE ANULE_DOCUMENTO(' || TIPO || ', NEW.' || ID || ', OLD.' || ANULADO || ', NEW.' || ANULADO || ', 0); ' ||
      'END';
  END
END^

SET TERM ; ^

SET TERM ^ ;

-- A deposit line moves its deposit's balance by what it changes of the deposit's amount,
-- while the deposit is live; a line moved to another deposit moves both, whole.
CREATE OR ALTER PROCEDURE SALDOS_BANCO_LINEA (ID INTEGER, MONTO DECIMAL(15,2))
AS
DECLARE VARIABLE CUENTA INTEGER;
DECLARE VARIABLE FECHA DATE;
BEGIN
  IF (MONTO = 0) THEN
    EXIT;
  SELECT CUBA_COD, CONS_FECHA FROM CONSIGNA
   WHERE CONS_ID = :ID AND CONS_ID <> 0 AND CONS_ANULADO IS DISTINCT FROM 'S'
    INTO :CUENTA, :FECHA;
  IF (CUENTA IS NOT NULL) THEN
    EXECUTE PROCEDURE SALDOS_BANCO_SUME(:CUENTA, EXTRACT(YEAR FROM :FECHA),
                                        EXTRACT(MONTH FROM :FECHA), :MONTO, 0);
END^

CREATE OR ALTER TRIGGER CONSIGNA_DETALLE_SALDO_A FOR CONSIGNA_DETALLE
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 10 AS
BEGIN
  IF (UPDATING AND NEW.CONS_ID <> OLD.CONS_ID) THEN
  BEGIN
    EXECUTE PROCEDURE SALDOS_BANCO_DOCUMENTO(71, OLD.CONS_ID, -1);
    EXECUTE PROCEDURE SALDOS_BANCO_DOCUMENTO(71, NEW.CONS_ID, -1);
  END
END^

CREATE OR ALTER TRIGGER CONSIGNA_DETALLE_SALDO_D FOR CONSIGNA_DETALLE
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS
BEGIN
  IF (UPDATING AND NEW.CONS_ID <> OLD.CONS_ID) THEN
  BEGIN
    EXECUTE PROCEDURE SALDOS_BANCO_DOCUMENTO(71, OLD.CONS_ID, 1);
    EXECUTE PROCEDURE SALDOS_BANCO_DOCUMENTO(71, NEW.CONS_ID, 1);
  END
  ELSE IF (DELETING) THEN
    EXECUTE PROCEDURE SALDOS_BANCO_LINEA(OLD.CONS_ID, -COALESCE(OLD.CODE_MONTO, 0));
  ELSE IF (INSERTING) THEN
    EXECUTE PROCEDURE SALDOS_BANCO_LINEA(NEW.CONS_ID, COALESCE(NEW.CODE_MONTO, 0));
  ELSE
    EXECUTE PROCEDURE SALDOS_BANCO_LINEA(NEW.CONS_ID,
                                         COALESCE(NEW.CODE_MONTO, 0) - COALESCE(OLD.CODE_MONTO, 0));
END^

SET TERM ; ^
