-- Settings of a new company. The module reads every one of them and has no
-- defaults of its own: a missing row is an installation fault. Switches hold
-- exactly 'SI' or 'NO'.

-- Main window and start-up.
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('BANCOS', 'GENERAL', 'COLOR VENTANA PRINCIPAL', 'clSkyBlue');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('BANCOS', 'GENERAL', 'MOSTRAR EL RESUMEN DE SALDOS POR CUENTA AL ENTRAR AL MODULO', 'NO');

-- Bank documents.
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('BANCOS', 'DOCUMENTOS', 'FILTRAR CUENTAS DE BANCOS POR AGENCIAS', 'NO');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('BANCOS', 'DOCUMENTOS', 'INHABILITAR FECHA EN DOCUMENTOS', 'NO');
-- The cheque window asks before a save that takes the account's projected balance
-- below zero. Off in a new company: its accounts hold no opening balances until
-- their documents are entered, and every cheque would ask.
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('BANCOS', 'DOCUMENTOS', 'ADVERTIR SI EL SALDO PROYECTADO QUEDA NEGATIVO', 'NO');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('BANCOS', 'DEVOLUCIONES', 'CONSECUTIVOS POR CUENTA', 'SI');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('BANCOS', 'CONSIGNACIONES', 'VALIDAR FORMAS DE PAGO EN CAJA', 'SI');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('CAJA', 'EGRESOS', 'VALIDAR EFECTIVO EN CAJA', 'SI');

-- Whole suite. The company name is written by the administration command.
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('GENERAL', 'GENERAL', 'NOMBRE COMPAÑIA', '');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('GENERAL', 'GENERAL', 'DURACION DE LAS BUSQUEDAS', '2');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('GENERAL', 'GENERAL', 'DURACION DE LAS ADVERTENCIAS', '30');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('GENERAL', 'GENERAL', 'ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS', 'SI');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('GENERAL', 'GENERAL', 'PREVISUALIZAR IMPRESION DE DOCUMENTOS', 'SI');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('GENERAL', 'GENERAL', 'MAXIMO NUMERO DE DIAS PARA DOCUMENTOS FUTUROS', '30');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('GENERAL', 'GENERAL', 'NOMBRE DE LA MONEDA A USAR EN LOS MONTOS EN LETRAS', 'PESOS');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('GENERAL', 'GENERAL', 'FINAL DE LA CADENA DE MONTOS EN LETRAS', 'M/CTE');

-- Accounting. A lock date far in the past locks nothing but keeps the check of
-- future dates, which an empty lock date would switch off as well.
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('CONTABILIDAD', 'GENERAL', 'FECHA DE BLOQUEO', '20000101');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('CONTABILIDAD', 'GENERAL', 'PERMITIR COMPROBANTES DESCUADRADOS', 'NO');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('CONTABILIDAD', 'GENERAL', 'REDONDEO AL MULTIPLO DE DIEZ EN COMPROBANTES', '0');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('CONTABILIDAD', 'GENERAL', 'TIPO DE PUC A UTILIZAR', 'COMERCIAL');

-- Voucher editor. Vouchers made from documents stay as their posting wrote
-- them: they are corrected by annulling or re-posting the document.
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('CONTABILIDAD', 'COMPROBANTES', 'MOSTRAR SALDO POR CUENTA Y POR TERCERO AL DIGITAR MOVIMIENTOS', 'SI');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('CONTABILIDAD', 'COMPROBANTES', 'INHABILITAR PORCENTAJE EN CUENTAS DE RETENCION', 'NO');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('CONTABILIDAD', 'COMPROBANTES', 'MODIFICAR COMPROBANTES GENERADOS POR OTROS MODULOS', 'NO');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('CONTABILIDAD', 'COMPROBANTES', 'TAMAÑO DEL PAPEL PARA IMPRIMIR COMPROBANTES CONTABLES', 'CARTA');

-- Third parties: Bogotá as the proposed city, supplier group 01.
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('CONTABILIDAD', 'TERCEROS', 'CODIGO DE CIUDAD A SUGERIR', '11001');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('CONTABILIDAD', 'TERCEROS', 'CODIGO DE GRUPO PROVEEDORES', '01');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('CONTABILIDAD', 'TERCEROS', 'PERMITIR LETRAS Y CARACTERES ADICIONALES EN NIT', 'NO');
INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    VALUES ('CONTABILIDAD', 'TERCEROS', 'PERMITIR MODIFICAR DIGITO DE VERIFICACION DEL NIT', 'NO');
