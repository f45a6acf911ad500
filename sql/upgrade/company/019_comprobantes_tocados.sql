-- The vouchers a transaction wrote, deleted or changed lines of, noted by the triggers of
-- the vouchers and checked when the transaction commits (COMPROBANTES_CUADRADOS).
CREATE GLOBAL TEMPORARY TABLE COMPROBANTES_TOCADOS (
  ENCO_CONSEC INTEGER NOT NULL,
  CONSTRAINT PK_COMPROBANTES_TOCADOS PRIMARY KEY (ENCO_CONSEC)
) ON COMMIT DELETE ROWS;
