-- Returns stored before the server linked each return to the deposit line its cheque came
-- in on get their link now, as the server links a return stored today: each live return
-- that names a cheque, oldest first, takes the newest live line of a deposit into its
-- account with the same bank, account and number that no other live return holds, with
-- that line's date and amount, and the line is marked returned. A line is marked returned
-- exactly when a live return holds it, so the marks the clerks' windows wrote before (a
-- line of an annulled return still marked) are given back. A return whose cheque no line
-- matches, or that the lock date keeps as it is, stays unlinked.
--
-- The link's triggers exist when the database already had them (then the return is linked
-- by naming its cheque again) and not yet when this upgrade also brings them.

SET TERM ^ ;

EXECUTE BLOCK AS
DECLARE VARIABLE ENLACE SMALLINT;
DECLARE VARIABLE ID INTEGER;
DECLARE VARIABLE CUENTA INTEGER;
DECLARE VARIABLE BANCO VARCHAR(2);
DECLARE VARIABLE CHEQUE_CUENTA VARCHAR(20);
DECLARE VARIABLE NUMERO VARCHAR(20);
DECLARE VARIABLE CONSIGNA INTEGER;
DECLARE VARIABLE ITEM INTEGER;
DECLARE VARIABLE FECHA DATE;
DECLARE VARIABLE MONTO DECIMAL(15,2);
BEGIN
  ENLACE = IIF(EXISTS (SELECT 1 FROM RDB$TRIGGERS
                        WHERE RDB$TRIGGER_NAME = 'DEVOLUCION_CHEQUES_ENLACE'), 1, 0);
  UPDATE CONSIGNA_DETALLE D SET CODE_DEVUELTO = 'N'
   WHERE CODE_DEVUELTO IS DISTINCT FROM 'N'
     AND NOT EXISTS (SELECT 1 FROM DEVOLUCION_CHEQUES R
                      WHERE R.CONS_ID = D.CONS_ID AND R.CODE_ITEM2 = D.CODE_ITEM2
                        AND R.DVCH_ANULADO IS DISTINCT FROM 'S');
  FOR SELECT DVCH_ID, CUBA_COD, DVCH_BANCO, DVCH_CUENTA, DVCH_NROCH FROM DEVOLUCION_CHEQUES
       WHERE CONS_ID IS NULL AND DVCH_ID <> 0 AND DVCH_ANULADO IS DISTINCT FROM 'S'
         AND TRIM(COALESCE(DVCH_NROCH, '')) NOT IN ('', '0')
       ORDER BY DVCH_FECHA, DVCH_ID
      INTO :ID, :CUENTA, :BANCO, :CHEQUE_CUENTA, :NUMERO
  DO
  BEGIN
    IF (ENLACE = 1) THEN
    BEGIN
      UPDATE DEVOLUCION_CHEQUES SET DVCH_NROCH = '0' WHERE DVCH_ID = :ID;
      UPDATE DEVOLUCION_CHEQUES SET DVCH_NROCH = :NUMERO WHERE DVCH_ID = :ID;
    END
    ELSE
    BEGIN
      CONSIGNA = NULL;
      SELECT FIRST 1 D.CONS_ID, D.CODE_ITEM2, D.CODE_FECHA, D.CODE_MONTO
        FROM CONSIGNA_DETALLE D JOIN CONSIGNA C ON C.CONS_ID = D.CONS_ID
       WHERE D.CODE_NUMERO = :NUMERO AND D.CODE_CUENTA = :CHEQUE_CUENTA
         AND D.CODE_BANCO = :BANCO AND C.CUBA_COD = :CUENTA AND C.CONS_ID <> 0
         AND D.CODE_DEVUELTO = 'N' AND C.CONS_ANULADO IS DISTINCT FROM 'S'
         AND D.CODE_ANULADO IS DISTINCT FROM 'S'
       ORDER BY C.CONS_FECHA DESC, C.CONS_ID DESC, D.CODE_ITEM2 DESC
        INTO :CONSIGNA, :ITEM, :FECHA, :MONTO;
      IF (CONSIGNA IS NOT NULL) THEN
      BEGIN
        UPDATE DEVOLUCION_CHEQUES
           SET CONS_ID = :CONSIGNA, CODE_ITEM2 = :ITEM, DVCH_FECCH = :FECHA, DVCH_MONTO = :MONTO
         WHERE DVCH_ID = :ID;
        UPDATE CONSIGNA_DETALLE SET CODE_DEVUELTO = 'S'
         WHERE CONS_ID = :CONSIGNA AND CODE_ITEM2 = :ITEM;
      END
    END
    -- What the server refuses for this return (no line, the lock date) leaves it as it was.
    WHEN ANY DO
      ID = NULL;
  END
END^

SET TERM ; ^
