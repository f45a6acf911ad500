-- Annulment and deletion of the bank documents by one procedure: the refusal to make an
-- annulled document live again, the transaction that wrote an audit row (its reason is
-- written by that transaction alone), and the deposit's own trigger that annulled its lines,
-- which the procedure now does.

CREATE EXCEPTION E_DOCUMENTO_ANULADO 'Un documento anulado no se puede reactivar.';

ALTER TABLE AUDITORIA ADD AUDI_TRANSACCION BIGINT;

SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
  IF (EXISTS (SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'CONSIGNA_ANULE_LINEAS')) THEN
    EXECUTE STATEMENT 'DROP TRIGGER CONSIGNA_ANULE_LINEAS';
END^

SET TERM ; ^
