-- A cheque's voucher opens editable with the balances of its accounts, and a voucher
-- entered by hand shows a retention, an inventory and a payables line.
UPDATE configuracion SET conf_valor = 'SI'
 WHERE conf_modulo = 'CONTABILIDAD' AND conf_categoria = 'COMPROBANTES'
   AND conf_propiedad IN ('MODIFICAR COMPROBANTES GENERADOS POR OTROS MODULOS',
                          'MOSTRAR SALDO POR CUENTA Y POR TERCERO AL DIGITAR MOVIMIENTOS');

-- The vouchers entered by hand number themselves from their prefix.
UPDATE PREFIJOS_CONTA SET PRCO_AUTO = 'S' WHERE TICO_COD = 'CC' AND PRCO_PREF = '01';

SET TERM ^ ;

-- In one statement: the voucher balances when it commits.
EXECUTE BLOCK AS
DECLARE VARIABLE CONSEC INTEGER;
BEGIN
  CONSEC = NEXT VALUE FOR GEN_COMPROBANTE;
  INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA,
                                      ENCO_CONCEPTO, ENCO_REFER, ENCO_TIPOREF, ENCO_IDREF,
                                      ENCO_USUARIO)
    VALUES (:CONSEC, 'CC', '01', '', '20261120', 'COMPRA DE TUERCAS FACTURA 889', 'FAC889', 0, 0,
            'ADMIN');
  INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_REFER,
                                   CODE_DEBITO, CODE_CREDITO, ARTI_COD)
    VALUES (:CONSEC, 1, '143505', 'TUERCAS ACERO', 'FAC889', 1000000, 0, 'TUE00001');
  INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, TERC_NIT, CODE_CONCEPTO,
                                   CODE_REFER, CODE_BASE, CODE_PORC, CODE_DEBITO, CODE_CREDITO)
    VALUES (:CONSEC, 2, '236540', '900456789', 'RETENCION COMPRAS', 'FAC889', 1000000, 2.5, 0,
            25000);
  INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, TERC_NIT, CODE_CONCEPTO,
                                   CODE_REFER, CODE_DEBITO, CODE_CREDITO, CODE_TIPONUE,
                                   CNDE_DOCNUMERO, DOCO_VENCE)
    VALUES (:CONSEC, 3, '220505', '900456789', 'FACTURA 889', 'FAC889', 0, 975000, NULL,
            'FAC889', '20261220');
END^

SET TERM ; ^
