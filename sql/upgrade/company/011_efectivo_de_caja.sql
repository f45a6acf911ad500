-- A box's documents of one method by date: its cash before a day, without reading the
-- other documents it ever held.

CREATE INDEX IX_DPCA_CAJA_FORMA ON DOCUMENTOS_PAGO_CAJA (CAJA_ID, FOPA_ID, DPCA_FECHA);
