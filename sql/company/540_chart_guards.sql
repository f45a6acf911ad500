-- The guards of the chart of accounts, the centres and the categories: an
-- account, a centre or a category that something names stays. The indexes
-- let each guard find a naming line among millions.

CREATE INDEX IX_CONTABILIZACION_DET_CUENTA ON CONTABILIZACION_DET (CNDE_CUENTA);
CREATE INDEX IX_CONTABILIZACION_DET_CENTRO ON CONTABILIZACION_DET (CNDE_PROY, CNDE_CENTRO);
CREATE INDEX IX_CONTABILIZACION_DET_CONCEPTO ON CONTABILIZACION_DET (CNDE_CONCOD);
CREATE INDEX IX_COMPROBANTE_DETALLE_CENTRO ON COMPROBANTE_DETALLE (PROY_COD, CENT_COD);
CREATE INDEX IX_COMPROBANTE_DETALLE_CONCEPTO ON COMPROBANTE_DETALLE (CONC_COD);

SET TERM ^ ;

-- An account with sub-accounts, or that voucher lines, posting lines, bank
-- accounts, interfaces or payment methods name, stays. The statements run
-- read committed, so a line another clerk stored after the window's own
-- check is seen here.
CREATE OR ALTER TRIGGER CUENTAS_BORRE FOR CUENTAS
ACTIVE BEFORE DELETE POSITION 0
AS
DECLARE VARIABLE CODIGO VARCHAR(20);
BEGIN
  CODIGO = OLD.CUEN_COD;
  IF (EXISTS (SELECT 1 FROM CUENTAS
              WHERE CUEN_COD STARTING WITH :CODIGO AND CUEN_COD <> :CODIGO)) THEN
    EXCEPTION E_GENERAL 'No puede borrar la cuenta ' || CODIGO || ': tiene subcuentas.';
  IF (EXISTS (SELECT 1 FROM COMPROBANTE_DETALLE WHERE CUEN_COD = :CODIGO)
      OR EXISTS (SELECT 1 FROM CONTABILIZACION_DET WHERE CNDE_CUENTA = :CODIGO)) THEN
    EXCEPTION E_GENERAL 'La cuenta ''' || CODIGO || ''' ya tiene movimientos y no puede ser eliminada.';
  IF (EXISTS (SELECT 1 FROM CUENTAS_BANCO
              WHERE CUBA_CTACONTA = :CODIGO OR CUBA_CTAGMF = :CODIGO OR CUBA_CTAIVA = :CODIGO)) THEN
    EXCEPTION E_GENERAL 'No puede borrar la cuenta ' || CODIGO || ': la usan cuentas bancarias.';
  IF (EXISTS (SELECT 1 FROM INTERFAZ_BANCOS
              WHERE INBA_CTABCO = :CODIGO OR INBA_CTAIVA = :CODIGO OR INBA_CTAGMF = :CODIGO
                 OR INBA_CTABASE = :CODIGO)
      OR EXISTS (SELECT 1 FROM INTERFAZ_BANCOS_CTAS WHERE INBC_CUENTA = :CODIGO)) THEN
    EXCEPTION E_GENERAL 'No puede borrar la cuenta ' || CODIGO || ': la usan interfaces contables.';
  IF (EXISTS (SELECT 1 FROM FORMAS_PAGO WHERE FOPA_CTACONTA = :CODIGO)) THEN
    EXCEPTION E_GENERAL 'No puede borrar la cuenta ' || CODIGO || ': la usan formas de pago.';
END^

-- A centre that prefixes, posting lines or voucher lines name stays.
CREATE OR ALTER TRIGGER CENTROS_BORRE FOR CENTROS
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM PREFIJOS_BANCOS
              WHERE PRBA_PROY = OLD.PROY_COD AND PRBA_CENTRO = OLD.CENT_COD)) THEN
    EXCEPTION E_GENERAL 'No puede borrar el centro de costo ' || OLD.PROY_COD || '-' || OLD.CENT_COD
      || ': lo usan prefijos.';
  IF (EXISTS (SELECT 1 FROM CONTABILIZACION_DET
              WHERE CNDE_PROY = OLD.PROY_COD AND CNDE_CENTRO = OLD.CENT_COD)
      OR EXISTS (SELECT 1 FROM COMPROBANTE_DETALLE
                 WHERE PROY_COD = OLD.PROY_COD AND CENT_COD = OLD.CENT_COD)) THEN
    EXCEPTION E_GENERAL 'No puede borrar el centro de costo ' || OLD.PROY_COD || '-' || OLD.CENT_COD
      || ': hay movimientos contables que lo nombran.';
END^

-- A project's centres go with it, each through its own guard.
CREATE OR ALTER TRIGGER PROYECTOS_BORRE FOR PROYECTOS
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
  DELETE FROM CENTROS WHERE PROY_COD = OLD.PROY_COD;
END^

-- A category that voucher lines or posting lines name stays.
CREATE OR ALTER TRIGGER CONCEPTO_CONTABLE_BORRE FOR CONCEPTO_CONTABLE
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM COMPROBANTE_DETALLE WHERE CONC_COD = OLD.CONC_COD)
      OR EXISTS (SELECT 1 FROM CONTABILIZACION_DET WHERE CNDE_CONCOD = OLD.CONC_COD)) THEN
    EXCEPTION E_GENERAL 'No puede borrar el concepto ' || OLD.CONC_COD
      || ': hay movimientos contables que lo nombran.';
END^

SET TERM ; ^
