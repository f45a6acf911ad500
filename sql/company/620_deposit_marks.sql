-- What a deposit does to the cash boxes it takes documents from.
--
-- A line of a method other than cash takes its document out of its box, in the
-- transaction that stores the line: the box's pending document of the same
-- method, bank, account and number becomes DPCA_TIPOSAL 71, DPCA_IDSAL the
-- deposit. The update still requires the document to be pending, so of two
-- clerks depositing the same document one wins and the other is refused with
-- E_DOC_CONSIGNADO, as is a line whose document is already out in another live
-- deposit line. A line that matches no document of its box is stored without a
-- mark. The line's amount must be its document's amount.
--
-- Changing a line's box, method, bank, account, number, amount or deposit moves
-- its mark; deleting a line or its deposit, or annulling the deposit, gives its
-- documents back to their box. Annulling a deposit annuls its lines.
--
-- Cash is not marked: a box's cash balance is its cash documents less the cash
-- lines of the live deposits made from it (saldo_en_efectivo). Cash that the
-- cash module pays out of a box by other documents is that module's to count.

SET TERM ^ ;

-- Takes out of box CAJA the pending document that the line ITEM of deposit CONSIGNA
-- names, when there is one.
CREATE OR ALTER PROCEDURE TOME_DOCUMENTO_CAJA (
  CONSIGNA INTEGER, ITEM INTEGER, CAJA INTEGER, FOPA INTEGER, BANCO CHAR(2),
  CUENTA VARCHAR(20), NUMERO VARCHAR(20), MONTO DECIMAL(15,2))
AS
DECLARE VARIABLE DOC INTEGER;
DECLARE VARIABLE VALOR DECIMAL(15,2);
BEGIN
  IF (FOPA = 1 OR CAJA IS NULL OR TRIM(COALESCE(BANCO, '')) = ''
      OR TRIM(COALESCE(CUENTA, '')) = '' OR TRIM(COALESCE(NUMERO, '')) = '') THEN
    EXIT;
  -- Found by its number alone (IX_DPCA_DOCUMENTO): a box's or a method's index would
  -- make every line read all of its documents.
  SELECT FIRST 1 DPCA_ID, DPCA_MONTO FROM DOCUMENTOS_PAGO_CAJA
   WHERE DPCA_NUMERO = :NUMERO AND DPCA_BANCO = :BANCO AND DPCA_CUENTA = :CUENTA
     AND CAJA_ID + 0 = :CAJA AND FOPA_ID + 0 = :FOPA AND DPCA_TIPOSAL + 0 = 0
     AND DPCA_IDSAL = 0
    INTO :DOC, :VALOR;
  IF (DOC IS NOT NULL) THEN
  BEGIN
    IF (MONTO IS DISTINCT FROM VALOR) THEN
      EXCEPTION E_GENERAL 'El monto del documento de pago ' || TRIM(NUMERO) ||
        ' debe ser el que tiene en la caja: ' || VALOR || '.';
    BEGIN
      UPDATE DOCUMENTOS_PAGO_CAJA SET DPCA_TIPOSAL = 71, DPCA_IDSAL = :CONSIGNA
       WHERE DPCA_ID = :DOC AND DPCA_TIPOSAL = 0 AND DPCA_IDSAL = 0;
      IF (ROW_COUNT = 0) THEN
        EXCEPTION E_DOC_CONSIGNADO;
      -- Another clerk's transaction took it meanwhile.
      WHEN GDSCODE deadlock, GDSCODE update_conflict, GDSCODE lock_conflict DO
        EXCEPTION E_DOC_CONSIGNADO;
    END
    EXIT;
  END
  IF (EXISTS (SELECT 1 FROM DOCUMENTOS_PAGO_CAJA
               WHERE DPCA_NUMERO = :NUMERO AND DPCA_BANCO = :BANCO AND DPCA_CUENTA = :CUENTA
                 AND CAJA_ID + 0 = :CAJA AND FOPA_ID + 0 = :FOPA AND DPCA_TIPOSAL + 0 = 71)
      AND EXISTS (SELECT 1 FROM CONSIGNA_DETALLE D
                   WHERE D.CODE_NUMERO = :NUMERO AND D.CODE_CUENTA = :CUENTA
                     AND D.CODE_BANCO = :BANCO AND D.CAJA_ID = :CAJA AND D.FOPA_ID = :FOPA
                     AND D.CODE_ANULADO IS DISTINCT FROM 'S'
                     AND D.CODE_DEVUELTO IS DISTINCT FROM 'S'
                     AND NOT (D.CONS_ID = :CONSIGNA AND D.CODE_ITEM2 = :ITEM))) THEN
    EXCEPTION E_DOC_CONSIGNADO;
END^

-- Gives back to box CAJA the document that deposit CONSIGNA took out by a line.
CREATE OR ALTER PROCEDURE DEVUELVA_DOCUMENTO_CAJA (
  CONSIGNA INTEGER, CAJA INTEGER, FOPA INTEGER, BANCO CHAR(2), CUENTA VARCHAR(20),
  NUMERO VARCHAR(20))
AS
BEGIN
  IF (FOPA = 1 OR CAJA IS NULL) THEN
    EXIT;
  UPDATE DOCUMENTOS_PAGO_CAJA SET DPCA_TIPOSAL = 0, DPCA_IDSAL = 0
   WHERE DPCA_NUMERO = :NUMERO AND DPCA_BANCO = :BANCO AND DPCA_CUENTA = :CUENTA
     AND CAJA_ID + 0 = :CAJA AND FOPA_ID + 0 = :FOPA AND DPCA_TIPOSAL + 0 = 71
     AND DPCA_IDSAL = :CONSIGNA;
END^

CREATE OR ALTER TRIGGER CONSIGNA_DETALLE_MARCAS FOR CONSIGNA_DETALLE
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 5 AS
BEGIN
  IF (INSERTING) THEN
    NEW.CODE_DEVUELTO = 'N';
  IF (UPDATING) THEN
    IF (NEW.CONS_ID = OLD.CONS_ID AND NEW.CAJA_ID IS NOT DISTINCT FROM OLD.CAJA_ID
        AND NEW.FOPA_ID = OLD.FOPA_ID AND NEW.CODE_BANCO IS NOT DISTINCT FROM OLD.CODE_BANCO
        AND NEW.CODE_CUENTA IS NOT DISTINCT FROM OLD.CODE_CUENTA
        AND NEW.CODE_NUMERO IS NOT DISTINCT FROM OLD.CODE_NUMERO
        AND NEW.CODE_MONTO IS NOT DISTINCT FROM OLD.CODE_MONTO
        AND NEW.CODE_ANULADO IS NOT DISTINCT FROM OLD.CODE_ANULADO) THEN
      EXIT;
  IF (NOT INSERTING AND OLD.CODE_ANULADO IS DISTINCT FROM 'S') THEN
    EXECUTE PROCEDURE DEVUELVA_DOCUMENTO_CAJA(OLD.CONS_ID, OLD.CAJA_ID, OLD.FOPA_ID,
      OLD.CODE_BANCO, OLD.CODE_CUENTA, OLD.CODE_NUMERO);
  IF (NOT DELETING AND NEW.CODE_ANULADO IS DISTINCT FROM 'S') THEN
    EXECUTE PROCEDURE TOME_DOCUMENTO_CAJA(NEW.CONS_ID, NEW.CODE_ITEM2, NEW.CAJA_ID, NEW.FOPA_ID,
      NEW.CODE_BANCO, NEW.CODE_CUENTA, NEW.CODE_NUMERO, NEW.CODE_MONTO);
END^

-- An annulled deposit annuls its lines, which gives their documents back.
CREATE OR ALTER TRIGGER CONSIGNA_ANULE_LINEAS FOR CONSIGNA
ACTIVE AFTER UPDATE POSITION 30 AS
BEGIN
  IF (NEW.CONS_ANULADO = 'S' AND OLD.CONS_ANULADO IS DISTINCT FROM 'S') THEN
    UPDATE CONSIGNA_DETALLE SET CODE_ANULADO = 'S'
     WHERE CONS_ID = NEW.CONS_ID AND CODE_ANULADO IS DISTINCT FROM 'S';
END^

-- The cash of box CAJA before day FECHA: its cash documents dated before it, less the
-- cash lines from it of the live deposits dated before it. Both are read from the box's
-- cash alone (IX_DPCA_EFECTIVO, IX_CONSIGNA_DETALLE_CAJA), whatever the statistics.
CREATE OR ALTER PROCEDURE SALDO_EN_EFECTIVO (CAJA INTEGER, FECHA DATE)
RETURNS (SALDO DECIMAL(15,2))
AS
DECLARE VARIABLE CONSIGNADO DECIMAL(15,2);
BEGIN
  SELECT COALESCE(SUM(DPCA_MONTO), 0) FROM DOCUMENTOS_PAGO_CAJA
   WHERE IIF(FOPA_ID = 1, CAJA_ID, NULL) = :CAJA AND DPCA_FECHA < :FECHA
    INTO :SALDO;
  SELECT COALESCE(SUM(D.CODE_MONTO), 0) FROM CONSIGNA_DETALLE D
   WHERE D.CAJA_ID = :CAJA AND D.FOPA_ID = 1 AND D.CODE_ANULADO IS DISTINCT FROM 'S'
     AND EXISTS (SELECT 1 FROM CONSIGNA C
                  WHERE C.CONS_ID = D.CONS_ID AND C.CONS_ANULADO IS DISTINCT FROM 'S'
                    AND C.CONS_FECHA < :FECHA)
    INTO :CONSIGNADO;
  SALDO = SALDO - CONSIGNADO;
  SUSPEND;
END^

SET TERM ; ^
