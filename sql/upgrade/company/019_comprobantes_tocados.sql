-- The vouchers a transaction wrote, deleted or changed lines of, noted by the triggers of
-- the vouchers and checked when the transaction commits (COMPROBANTES_CUADRADOS). A
-- database that already has the table keeps it.

SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS
                   WHERE RDB$RELATION_NAME = 'COMPROBANTES_TOCADOS')) THEN
    EXECUTE STATEMENT
      'CREATE GLOBAL TEMPORARY TABLE COMPROBANTES_TOCADOS (
         ENCO_CONSEC INTEGER NOT NULL,
         CONSTRAINT PK_COMPROBANTES_TOCADOS PRIMARY KEY (ENCO_CONSEC)
       ) ON COMMIT DELETE ROWS';
END^

SET TERM ; ^
