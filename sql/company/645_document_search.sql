-- What the document search windows list beyond the document tables themselves.

-- Deposits with their account's code and their total, the sum of their lines. The total is
-- a correlated sum, so that a filter on CUENTAID reaches the deposits' account index.
CREATE OR ALTER VIEW CONSIGNA_TOTAL (
  ID, CUENTAID, CUENTA, PREFIJO, NUMERO, FECHA, CONCEPTO, TOTAL, ANULADO)
AS
SELECT C.CONS_ID, C.CUBA_COD, B.CUBA_CODCTA, C.PRBA_PREF, C.CONS_NUMERO, C.CONS_FECHA,
       C.CONS_CONCEPTO,
       COALESCE((SELECT SUM(D.CODE_MONTO) FROM CONSIGNA_DETALLE D WHERE D.CONS_ID = C.CONS_ID), 0),
       C.CONS_ANULADO
  FROM CONSIGNA C
  JOIN CUENTAS_BANCO B ON B.CUBA_COD = C.CUBA_COD;

SET TERM ^ ;

-- The returned cheques of one account. CODCTA is the account's code and number; SALDO is
-- what the customer still owes for the cheque: its amount while it is charged to the
-- receivables (DVCH_CARTERA 'S'), else nothing.
CREATE OR ALTER PROCEDURE BUSCAR_DEVOLCHEQ (CUENTA INTEGER)
RETURNS (
  ID INTEGER, PREFIJO VARCHAR(4), NUMERO VARCHAR(6), FECHA DATE, NOMTERC VARCHAR(60),
  CODCTA VARCHAR(30), CHNUMERO VARCHAR(20), CHCUENTA VARCHAR(20), CHBANCO VARCHAR(2),
  MONTO DECIMAL(15,2), SALDO DECIMAL(15,2), ANULAR CHAR(1))
AS
BEGIN
  FOR SELECT D.DVCH_ID, D.PRBA_PREF, D.DVCH_NUMDOC, D.DVCH_FECHA, D.DVCH_NOMTERC,
             TRIM(B.CUBA_CODCTA) || ' ' || COALESCE(B.CUBA_NUMERO, ''), D.DVCH_NROCH,
             D.DVCH_CUENTA, D.DVCH_BANCO, D.DVCH_MONTO,
             IIF(D.DVCH_CARTERA = 'S', D.DVCH_MONTO, 0), D.DVCH_ANULADO
        FROM DEVOLUCION_CHEQUES D
        JOIN CUENTAS_BANCO B ON B.CUBA_COD = D.CUBA_COD
       WHERE D.CUBA_COD = :CUENTA
        INTO :ID, :PREFIJO, :NUMERO, :FECHA, :NOMTERC, :CODCTA, :CHNUMERO, :CHCUENTA,
             :CHBANCO, :MONTO, :SALDO, :ANULAR
  DO
    SUSPEND;
END^

SET TERM ; ^
