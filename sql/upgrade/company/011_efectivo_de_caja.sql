-- A box's cash documents, without reading the other documents it ever held.

CREATE INDEX IX_DPCA_EFECTIVO ON DOCUMENTOS_PAGO_CAJA
  COMPUTED BY (IIF(FOPA_ID = 1, CAJA_ID, NULL));
