-- Thirteen months of account 02, the main office's current account that pays the levy:
-- each month two deposits of customers' cheques and card vouchers, three cheques to
-- suppliers, the bank's commission with its tax and the month's interest; a withdrawal
-- every other month and a transfer to account 03 every quarter; one cheque annulled and
-- one customer's cheque returned. Account 04, closed since, kept its last four months:
-- a deposit and two cheques each, numbered below the counters it stopped at. Dates run
-- back from the day the company is made; nothing is dated after yesterday. The
-- documents' identifiers lie above those of the other sample documents.

SET TERM ^ ;

EXECUTE BLOCK AS
DECLARE VARIABLE K INTEGER = 12;
DECLARE VARIABLE N INTEGER = 0;
DECLARE VARIABLE MES DATE;
DECLARE VARIABLE DIA DATE;
DECLARE VARIABLE C02 INTEGER;
DECLARE VARIABLE C03 INTEGER;
DECLARE VARIABLE C04 INTEGER;
DECLARE VARIABLE MONTO DECIMAL(15,2);
DECLARE VARIABLE CN INTEGER = 0;
DECLARE VARIABLE CH INTEGER = 0;
DECLARE VARIABLE RT INTEGER = 0;
DECLARE VARIABLE ND INTEGER = 0;
DECLARE VARIABLE NC INTEGER = 0;
DECLARE VARIABLE TR INTEGER = 0;
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE NIT VARCHAR(20);
DECLARE VARIABLE BENEF VARCHAR(60);
BEGIN
  SELECT CUBA_COD FROM CUENTAS_BANCO WHERE CUBA_CODCTA = '02' INTO :C02;
  SELECT CUBA_COD FROM CUENTAS_BANCO WHERE CUBA_CODCTA = '03' INTO :C03;
  SELECT CUBA_COD FROM CUENTAS_BANCO WHERE CUBA_CODCTA = '04' INTO :C04;
  WHILE (K >= 0) DO
  BEGIN
    MES = DATEADD(-K MONTH TO CURRENT_DATE - EXTRACT(DAY FROM CURRENT_DATE) + 1);

    -- Two deposits: a customer's cheque and the card vouchers of the fortnight.
    I = 0;
    WHILE (I < 2) DO
    BEGIN
      DIA = MES + 14 * I;
      IF (DIA < CURRENT_DATE) THEN
      BEGIN
        CN = CN + 1;
        N = 9100000 + CN;
        MONTO = 9500000 + 173000 * MOD(K * 2 + I, 7);
        INSERT INTO CONSIGNA (CONS_ID, CUBA_COD, PRBA_PREF, CONS_NUMERO, CONS_FECHA,
                              CONS_CONCEPTO, CONS_USUARIO)
          VALUES (:N, :C02, 'CN', LPAD(:CN, 6, '0'), :DIA,
                  'CONSIGNACION RECAUDOS QUINCENA', 'AUXILIAR');
        INSERT INTO CONSIGNA_DETALLE (CONS_ID, CODE_ITEM2, FOPA_ID, CODE_BANCO, CODE_CUENTA,
                                      CODE_NUMERO, CODE_FECHA, CODE_MONTO, CAJA_ID)
          VALUES (:N, 1, 2, '07', '3021' || LPAD(:CN, 4, '0'), '7' || LPAD(:CN, 5, '0'),
                  :DIA - 1, :MONTO, 1);
        INSERT INTO CONSIGNA_DETALLE (CONS_ID, CODE_ITEM2, FOPA_ID, CODE_BANCO, CODE_CUENTA,
                                      CODE_NUMERO, CODE_FECHA, CODE_MONTO, CAJA_ID)
          VALUES (:N, 2, 3, '07', NULL, 'V' || LPAD(:CN, 5, '0'), :DIA - 1,
                  1850000 + 41500 * MOD(:K, 5), 1);
      END
      I = I + 1;
    END

    -- Three cheques to suppliers, with the levy of four per thousand.
    I = 0;
    WHILE (I < 3) DO
    BEGIN
      DIA = MES + 4 + 8 * I;
      IF (DIA < CURRENT_DATE) THEN
      BEGIN
        CH = CH + 1;
        N = 9100000 + CH;
        MONTO = 1250000 + 385000 * MOD(K + I, 6);
        NIT = DECODE(I, 0, '900456789', 1, '830112233', '10236655');
        BENEF = DECODE(I, 0, 'PAPELERIA EL CONDOR LTDA', 1, 'TRANSPORTES LA SABANA S.A.S.',
                       'GARCIA GOMEZ PEDRO EDUARDO');
        INSERT INTO CHEQUES (CHEQ_ID, CUBA_COD, PRBA_PREF, CHEQ_NUMERO, CHEQ_FECHA,
                             CHEQ_CONCEPTO, CHEQ_BENEF, CHEQ_MONTO, CHEQ_GMFPORC,
                             CHEQ_GMFMONTO, TERC_NIT, CHEQ_USUARIO)
          VALUES (:N, :C02, 'CH', LPAD(:CH, 6, '0'), :DIA,
                  DECODE(:I, 0, 'PAGO FACTURAS PAPELERIA', 1, 'PAGO FLETES DEL MES',
                         'HONORARIOS ASESORIA CONTABLE'),
                  :BENEF, :MONTO, 4, :MONTO * 4 / 1000, :NIT, 'AUXILIAR');
      END
      I = I + 1;
    END

    -- A withdrawal for the petty cash every other month.
    DIA = MES + 9;
    IF (MOD(K, 2) = 0 AND DIA < CURRENT_DATE) THEN
    BEGIN
      RT = RT + 1;
      INSERT INTO RETIROS (RETI_ID, CUBA_COD, PRBA_PREF, RETI_NUMERO, RETI_FECHA, RETI_CONCEPTO,
                           RETI_BENEF, RETI_MONTO, RETI_IVAPORC, RETI_IVAMONTO, RETI_GMFPORC,
                           RETI_GMFMONTO, RETI_GENNOTA, TERC_NIT, RETI_USUARIO)
        VALUES (9100000 + :RT, :C02, 'RT', LPAD(:RT, 6, '0'), :DIA, 'REEMBOLSO CAJA MENOR',
                'PAPELERIA EL CONDOR LTDA', 800000, 0, 0, 4, 3200, 'N', '900456789',
                'AUXILIAR');
    END

    -- A transfer to the Medellín branch every quarter.
    DIA = MES + 19;
    IF (MOD(K, 3) = 0 AND DIA < CURRENT_DATE) THEN
    BEGIN
      TR = TR + 1;
      INSERT INTO TRASLADOS (TRAS_ID, CUBA_COD, PRBA_PREF, TRAS_NUMERO, TRAS_FECHA,
                             TRAS_CONCEPTO, TRAS_MONTO, TRAS_CTADEST, TRAS_GMFPORC,
                             TRAS_GMFMONTO, TRAS_GENNOTA, TRAS_IVAPORC2, TRAS_IVAMONTO2,
                             TRAS_NOTAMONTO, TRAS_USUARIO)
        VALUES (9100000 + :TR, :C02, 'TR', LPAD(:TR, 6, '0'), :DIA,
                'FONDOS PARA LA SUCURSAL MEDELLIN', 3000000, :C03, 4, 12000, 'N', 0, 0, 0,
                'AUXILIAR');
    END

    -- The bank's commission with its tax, and the month's interest.
    DIA = MES + 26;
    IF (DIA < CURRENT_DATE) THEN
    BEGIN
      ND = ND + 1;
      INSERT INTO NOTAS_DEBITO (NDBC_ID, CUBA_COD, PRBA_PREF, NDBC_NUMERO, NDBC_FECHA,
                                NDBC_CONCEPTO, NDBC_MONTO, NDBC_IVAPORC, NDBC_IVAMONTO,
                                NDBC_GMFPORC, NDBC_GMFMONTO, NDBC_USUARIO)
        VALUES (9100000 + :ND, :C02, 'ND', LPAD(:ND, 6, '0'), :DIA,
                'COMISION MANEJO CUENTA CORRIENTE', 18000, 19, 3420, 0, 0, 'AUXILIAR');
      NC = NC + 1;
      INSERT INTO NOTAS_CREDITO (NCBC_ID, CUBA_COD, PRBA_PREF, NCBC_NUMERO, NCBC_FECHA,
                                 NCBC_CONCEPTO, NCBC_MONTO, NCBC_USUARIO)
        VALUES (9100000 + :NC, :C02, 'NC', LPAD(:NC, 6, '0'), :DIA, 'INTERESES DEL MES',
                21500 + 1250 * MOD(:K, 4), 'AUXILIAR');
    END

    -- The closed account's last months.
    IF (K >= 9) THEN
    BEGIN
      N = 9100100 + K;
      INSERT INTO CONSIGNA (CONS_ID, CUBA_COD, PRBA_PREF, CONS_NUMERO, CONS_FECHA,
                            CONS_CONCEPTO, CONS_USUARIO)
        VALUES (:N, :C04, 'CN', LPAD(397 + :K, 6, '0'), :MES + 2,
                'CONSIGNACION RECAUDOS DEL MES', 'AUXILIAR');
      INSERT INTO CONSIGNA_DETALLE (CONS_ID, CODE_ITEM2, FOPA_ID, CODE_BANCO, CODE_CUENTA,
                                    CODE_NUMERO, CODE_FECHA, CODE_MONTO, CAJA_ID)
        VALUES (:N, 1, 2, '13', '55001234', '8' || LPAD(:K, 5, '0'), :MES + 1, 4200000, 1);
      -- Freight on the 7th, stationery on the 21st.
      I = 0;
      WHILE (I < 2) DO
      BEGIN
        MONTO = 1500000 + 600000 * I;
        INSERT INTO CHEQUES (CHEQ_ID, CUBA_COD, PRBA_PREF, CHEQ_NUMERO, CHEQ_FECHA,
                             CHEQ_CONCEPTO, CHEQ_BENEF, CHEQ_MONTO, CHEQ_GMFPORC,
                             CHEQ_GMFMONTO, TERC_NIT, CHEQ_USUARIO)
          VALUES (9100100 + 2 * :K + :I, :C04, 'CH', LPAD(834 + 2 * :K + :I, 6, '0'),
                  :MES + 6 + 14 * :I,
                  DECODE(:I, 0, 'PAGO FLETES DEL MES', 'PAGO FACTURAS PAPELERIA'),
                  DECODE(:I, 0, 'TRANSPORTES LA SABANA S.A.S.', 'PAPELERIA EL CONDOR LTDA'),
                  :MONTO, 4, :MONTO * 4 / 1000, DECODE(:I, 0, '830112233', '900456789'),
                  'AUXILIAR');
        I = I + 1;
      END
    END
    K = K - 1;
  END
END^

-- The customer's cheque of the first deposit seven months ago came back: the customer's
-- account had been closed.
EXECUTE BLOCK AS
DECLARE VARIABLE CUENTA INTEGER;
DECLARE VARIABLE DEPOSITO INTEGER;
DECLARE VARIABLE FECHA DATE;
DECLARE VARIABLE BANCO CHAR(2);
DECLARE VARIABLE CTA VARCHAR(20);
DECLARE VARIABLE NUMERO VARCHAR(20);
DECLARE VARIABLE MONTO DECIMAL(15,2);
BEGIN
  SELECT FIRST 1 C.CUBA_COD, C.CONS_ID, C.CONS_FECHA, D.CODE_BANCO, D.CODE_CUENTA,
         D.CODE_NUMERO, D.CODE_MONTO
    FROM CONSIGNA C JOIN CONSIGNA_DETALLE D ON D.CONS_ID = C.CONS_ID AND D.FOPA_ID = 2
   WHERE C.CONS_ID > 9100000 AND C.CONS_ID < 9100100
     AND C.CONS_FECHA >= DATEADD(-7 MONTH TO CURRENT_DATE - EXTRACT(DAY FROM CURRENT_DATE) + 1)
   ORDER BY C.CONS_ID
    INTO :CUENTA, :DEPOSITO, :FECHA, :BANCO, :CTA, :NUMERO, :MONTO;
  INSERT INTO DEVOLUCION_CHEQUES (DVCH_ID, CUBA_COD, PRBA_PREF, DVCH_NUMDOC, DVCH_CONC,
                                  DVCH_BANCO, DVCH_CUENTA, DVCH_NROCH, DVCH_FECHA, DVCH_CARTERA,
                                  DVCH_MONTO, TERC_NIT, DVCH_NOMTERC, CAJA_ID, DVCH_USUARIO)
    VALUES (9100001, :CUENTA, 'DV', '000001', 'CHEQUE DEVUELTO CUENTA SALDADA', :BANCO, :CTA,
            :NUMERO, :FECHA + 5, 'N', :MONTO, '10309965', 'PEREZ VARGAS JOSE', 1, 'AUXILIAR');
END^

-- Every sample document, of this year and of the week before, is posted through its
-- kind's interface with its voucher: all but those annulled before this point and the
-- cheque 000003 of account 03, which waits for the clerk to post it.
EXECUTE BLOCK AS
DECLARE VARIABLE TIPO INTEGER;
DECLARE VARIABLE ID INTEGER;
DECLARE VARIABLE PREFIJO VARCHAR(4);
DECLARE VARIABLE CUENTA INTEGER;
DECLARE VARIABLE INTERFAZ INTEGER;
DECLARE VARIABLE IDC INTEGER;
BEGIN
  FOR SELECT 71, CONS_ID, PRBA_PREF, CUBA_COD FROM CONSIGNA
       WHERE CONS_ID > 9000000 AND CONS_ANULADO = 'N'
      UNION ALL SELECT 72, CHEQ_ID, PRBA_PREF, CUBA_COD FROM CHEQUES
       WHERE CHEQ_ID > 9000000 AND CHEQ_ANULADO = 'N' AND CHEQ_ID <> 9000003
      UNION ALL SELECT 73, RETI_ID, PRBA_PREF, CUBA_COD FROM RETIROS
       WHERE RETI_ID > 9000000 AND RETI_ANULADO = 'N'
      UNION ALL SELECT 74, NDBC_ID, PRBA_PREF, CUBA_COD FROM NOTAS_DEBITO
       WHERE NDBC_ID > 9000000 AND NDBC_ANULADO = 'N'
      UNION ALL SELECT 75, NCBC_ID, PRBA_PREF, CUBA_COD FROM NOTAS_CREDITO
       WHERE NCBC_ID > 9000000 AND NCBC_ANULADO = 'N'
      UNION ALL SELECT 76, TRAS_ID, PRBA_PREF, CUBA_COD FROM TRASLADOS
       WHERE TRAS_ID > 9000000 AND TRAS_ANULADO = 'N'
      UNION ALL SELECT 77, DVCH_ID, PRBA_PREF, CUBA_COD FROM DEVOLUCION_CHEQUES
       WHERE DVCH_ID > 9000000 AND DVCH_ANULADO = 'N'
      INTO :TIPO, :ID, :PREFIJO, :CUENTA
  DO
  BEGIN
    SELECT MIN(INBA_ID) FROM INTERFAZ_BANCOS
     WHERE TIDO_COD = :TIPO AND CUBA_COD = :CUENTA AND PREF_PRE = :PREFIJO
      INTO :INTERFAZ;
    SELECT IDC FROM CONTABILIZAR_DOCUMENTO(:TIPO, :ID, :INTERFAZ) INTO :IDC;
    EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(:IDC);
  END
END^

-- A cheque of five months ago, annulled with its reason in the transaction that annulled it.
EXECUTE BLOCK AS
DECLARE VARIABLE ID INTEGER;
BEGIN
  SELECT MIN(CHEQ_ID) FROM CHEQUES
   WHERE CHEQ_ID > 9100000 AND CHEQ_ID < 9100100
     AND CHEQ_FECHA >= DATEADD(-5 MONTH TO CURRENT_DATE - EXTRACT(DAY FROM CURRENT_DATE) + 1)
    INTO :ID;
  UPDATE CHEQUES SET CHEQ_ANULADO = 'S' WHERE CHEQ_ID = :ID;
  UPDATE AUDITORIA SET AUDI_RAZON = 'El cheque se dañó al imprimirlo; se giró el siguiente.',
         AUDI_USUARIO = 'AUXILIAR'
   WHERE TIDO_COD = 72 AND AUDI_IDDOC = :ID AND AUDI_OPER = 'A';
END^

SET TERM ; ^
