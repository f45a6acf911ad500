-- Posting of the bank documents: the seven posting procedures, the pending
-- posting that builds the voucher, and the posting lines of the prints.
--
-- A posting procedure (CONTABIL_CONSIGNA and its six siblings) locks the
-- document's row, clears the document's earlier complaints and posting
-- record, and writes a new posting record by the document's interface:
--
--   bank line       debit (deposit, credit note) or credit (the others) of the
--                   amount A, plus the tax V of a debit note; source
--                   INBA_BANCO: B the account's CUBA_CTACONTA, K INBA_CTABCO
--   counterpart     the other side of A; source INBA_BASE: K INBA_CTABASE,
--                   C by kind: deposit, per line, the cash box's account for
--                   cash (the payment method's when the line names no cash
--                   box) and FOPA_CTACONTA for other methods; cheque and
--                   withdrawal the beneficiary's TERC_CTAPROV; transfer the
--                   destination account's CUBA_CTACONTA; returned cheque the
--                   customer's TERC_CTACLIENTE when DVCH_CARTERA = 'S', else
--                   the account of the cash box CAJA_ID; debit and credit
--                   notes have no C counterpart
--   tax line        debit V (debit notes); source INBA_IVA: B CUBA_CTAIVA,
--                   K INBA_CTAIVA
--   levy lines      credit the bank line's account and debit the levy account
--                   with the levy G (cheque, withdrawal, debit note,
--                   transfer); source INBA_GMF: B CUBA_CTAGMF, K INBA_CTAGMF
--   additional      per INTERFAZ_BANCOS_CTAS row: INBC_VALOR, or, when the
--                   value is 0, a retention of INBC_PORC per cent of a base:
--                   A itself (INBC_BASE 'MONTO'), or the gross amount of which
--                   A is the net after the retention (INBC_BASE 'BRUTO': the
--                   retention is A x P / (100 - P), the base A plus it);
--                   debit when INBC_DB = 'S', credit otherwise. A retention
--                   whose base lies below the CUEN_BASEMIN of its account, or
--                   of any account of the interface retained at the same
--                   percentage (the two sides of a retention), is not written.
--
-- Retentions are rounded to whole units, halves to the even unit, here and in
-- the posting review alike.
--
-- Source N makes no line; an interface of a kind that carries a levy (and a
-- debit note's tax) cannot give N to the levy or tax account (the trigger
-- INTERFAZ_BANCOS_FUENTES), so both sides of them are always posted. A line
-- of amount 0 is not written. Where the account asks for a third party, the
-- bank lines carry the bank's NIT; the destination line of a transfer the
-- destination bank's; the other lines the document's own third party
-- (cheques, withdrawals and returned cheques), which is never replaced by the
-- bank's: without one it is complaint 7. Deposits, debit and credit notes and
-- transfers name no third party of their own: the bank is theirs. Lines carry
-- the project and centre of the document's prefix where the account asks for
-- a centre. Date YYYYMMDD, concept and reference
-- (the number) from the document; the tax and levy lines' concepts start with
-- "I.V.A. " and "G.M.F. ".
--
-- Complaints go to ERRORES under the document (erro_codigo):
--   1 the document does not exist       2 the document is annulled
--   3 the interface does not exist      4 the interface is of another kind
--   5 a line's account cannot be determined (the line is left out)
--   6 a line's account cannot receive movements (the line is left out)
--   7 the account asks for a third party and there is none
--   8 the account asks for a centre and the prefix has none
--   9 debits and credits differ
-- Any complaint asks for review (VER = 'S') whatever the interface says.
-- Codes 1 to 4 build nothing and return posting record 0. A document dated
-- before the lock date is refused (VALIDE_BLOQUEO) and nothing is written.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE REGISTRE_ERROR_CONTABLE (
  TIPO INTEGER, IDDOC INTEGER, CODIGO INTEGER, TEXTO VARCHAR(1000))
AS
BEGIN
  INSERT INTO ERRORES (erro_tipodoc, erro_iddoc, erro_codigo, erro_cadena)
    VALUES (:TIPO, :IDDOC, :CODIGO, LEFT(:TEXTO, 250));
END^

-- DIVIDENDO / DIVISOR rounded to a whole number, halves to the even one.
CREATE OR ALTER FUNCTION REDONDEO_PAR (DIVIDENDO BIGINT, DIVISOR BIGINT)
RETURNS BIGINT
AS
DECLARE VARIABLE Q BIGINT;
DECLARE VARIABLE R BIGINT;
BEGIN
  Q = DIVIDENDO / DIVISOR;
  R = ABS(DIVIDENDO - Q * DIVISOR);
  IF (2 * R > ABS(DIVISOR) OR (2 * R = ABS(DIVISOR) AND MOD(Q, 2) <> 0)) THEN
    Q = Q + SIGN(DIVIDENDO) * SIGN(DIVISOR);
  RETURN Q;
END^

-- One bank document of any kind, its row locked until the caller's
-- transaction ends (an annulment of the same document waits for it or is
-- refused). No row when the document does not exist. MONTO is the amount A
-- (a deposit's is the sum of its lines), IVA the tax V of a debit note, GMF
-- the levy G; NIT the document's own third party; DESTINO the destination
-- account of a transfer; CARTERA and CAJA those of a returned cheque.
CREATE OR ALTER PROCEDURE DOCUMENTO_BANCO (TIPO INTEGER, ID INTEGER)
RETURNS (
  CUENTA INTEGER, PREFIJO VARCHAR(4), NUMERO VARCHAR(20), FECHA DATE,
  CONCEPTO VARCHAR(60), ANULADO CHAR(1), MONTO DECIMAL(15,2), IVA DECIMAL(15,2),
  GMF DECIMAL(15,2), NIT VARCHAR(20), DESTINO INTEGER, CARTERA CHAR(1), CAJA INTEGER)
AS
BEGIN
  IF (TIPO = 71) THEN
  BEGIN
    SELECT CUBA_COD, PRBA_PREF, CONS_NUMERO, CONS_FECHA, CONS_CONCEPTO, CONS_ANULADO
      FROM CONSIGNA WHERE CONS_ID = :ID
      WITH LOCK
      INTO :CUENTA, :PREFIJO, :NUMERO, :FECHA, :CONCEPTO, :ANULADO;
    SELECT SUM(CODE_MONTO) FROM CONSIGNA_DETALLE WHERE CONS_ID = :ID INTO :MONTO;
  END
  ELSE IF (TIPO = 72) THEN
    SELECT CUBA_COD, PRBA_PREF, CHEQ_NUMERO, CHEQ_FECHA, CHEQ_CONCEPTO, CHEQ_ANULADO,
           CHEQ_MONTO, CHEQ_GMFMONTO, TERC_NIT
      FROM CHEQUES WHERE CHEQ_ID = :ID
      WITH LOCK
      INTO :CUENTA, :PREFIJO, :NUMERO, :FECHA, :CONCEPTO, :ANULADO, :MONTO, :GMF, :NIT;
  ELSE IF (TIPO = 73) THEN
    SELECT CUBA_COD, PRBA_PREF, RETI_NUMERO, RETI_FECHA, RETI_CONCEPTO, RETI_ANULADO,
           RETI_MONTO, RETI_GMFMONTO, TERC_NIT
      FROM RETIROS WHERE RETI_ID = :ID
      WITH LOCK
      INTO :CUENTA, :PREFIJO, :NUMERO, :FECHA, :CONCEPTO, :ANULADO, :MONTO, :GMF, :NIT;
  ELSE IF (TIPO = 74) THEN
    SELECT CUBA_COD, PRBA_PREF, NDBC_NUMERO, NDBC_FECHA, NDBC_CONCEPTO, NDBC_ANULADO,
           NDBC_MONTO, NDBC_IVAMONTO, NDBC_GMFMONTO
      FROM NOTAS_DEBITO WHERE NDBC_ID = :ID
      WITH LOCK
      INTO :CUENTA, :PREFIJO, :NUMERO, :FECHA, :CONCEPTO, :ANULADO, :MONTO, :IVA, :GMF;
  ELSE IF (TIPO = 75) THEN
    SELECT CUBA_COD, PRBA_PREF, NCBC_NUMERO, NCBC_FECHA, NCBC_CONCEPTO, NCBC_ANULADO, NCBC_MONTO
      FROM NOTAS_CREDITO WHERE NCBC_ID = :ID
      WITH LOCK
      INTO :CUENTA, :PREFIJO, :NUMERO, :FECHA, :CONCEPTO, :ANULADO, :MONTO;
  ELSE IF (TIPO = 76) THEN
    SELECT CUBA_COD, PRBA_PREF, TRAS_NUMERO, TRAS_FECHA, TRAS_CONCEPTO, TRAS_ANULADO,
           TRAS_MONTO, TRAS_GMFMONTO, TRAS_CTADEST
      FROM TRASLADOS WHERE TRAS_ID = :ID
      WITH LOCK
      INTO :CUENTA, :PREFIJO, :NUMERO, :FECHA, :CONCEPTO, :ANULADO, :MONTO, :GMF, :DESTINO;
  ELSE IF (TIPO = 77) THEN
    SELECT CUBA_COD, PRBA_PREF, DVCH_NUMDOC, DVCH_FECHA, DVCH_CONC, DVCH_ANULADO,
           DVCH_MONTO, TERC_NIT, DVCH_CARTERA, CAJA_ID
      FROM DEVOLUCION_CHEQUES WHERE DVCH_ID = :ID
      WITH LOCK
      INTO :CUENTA, :PREFIJO, :NUMERO, :FECHA, :CONCEPTO, :ANULADO, :MONTO, :NIT, :CARTERA, :CAJA;
  IF (CUENTA IS NULL) THEN
    EXIT;
  ANULADO = COALESCE(ANULADO, 'N');
  MONTO = COALESCE(MONTO, 0);
  IVA = COALESCE(IVA, 0);
  GMF = COALESCE(GMF, 0);
  NIT = NULLIF(TRIM(NIT), '');
  SUSPEND;
END^

-- Adds one line to posting record IDC. An amount of 0 adds nothing; a
-- negative amount goes to the other side. An empty account (MOTIVO says
-- why, nothing to say for a source N) or one that cannot receive movements
-- is a complaint and the line is left out. ROL names the line in the
-- complaints. A line computed as a percentage keeps its base (negative on
-- the credit side) and percentage, as a retention line does.
CREATE OR ALTER PROCEDURE CONTABILIZACION_LINEA (
  IDC INTEGER, TIPO INTEGER, IDDOC INTEGER, ROL VARCHAR(40),
  CUENTA VARCHAR(20), MOTIVO VARCHAR(250),
  DEBITO DECIMAL(15,2), CREDITO DECIMAL(15,2),
  CONCEPTO VARCHAR(60), REF VARCHAR(8), NIT VARCHAR(20), PROY VARCHAR(4), CENTRO VARCHAR(4),
  BASE DECIMAL(15,2), PORC DECIMAL(15,4))
AS
DECLARE VARIABLE VALOR DECIMAL(15,2);
DECLARE VARIABLE VALIDA INTEGER;
DECLARE VARIABLE PIDE_TERCERO CHAR(1);
DECLARE VARIABLE PIDE_CENTRO CHAR(1);
DECLARE VARIABLE ITEM INTEGER;
DECLARE VARIABLE ULTIMA VARCHAR(30);
BEGIN
  VALOR = COALESCE(DEBITO, 0) - COALESCE(CREDITO, 0);
  IF (VALOR = 0) THEN
    EXIT;
  CUENTA = NULLIF(TRIM(CUENTA), '');
  IF (CUENTA IS NULL) THEN
  BEGIN
    IF (MOTIVO IS NOT NULL) THEN
      EXECUTE PROCEDURE REGISTRE_ERROR_CONTABLE(:TIPO, :IDDOC, 5,
        'Cuenta ' || :ROL || ': ' || :MOTIVO);
    EXIT;
  END
  SELECT ERROR FROM VALIDE_CUENTA_C(:CUENTA) INTO :VALIDA;
  IF (VALIDA <> 0) THEN
  BEGIN
    EXECUTE PROCEDURE REGISTRE_ERROR_CONTABLE(:TIPO, :IDDOC, 6,
      'Cuenta ' || :ROL || ' ' || :CUENTA || ': ' ||
      CASE :VALIDA
        WHEN 1 THEN 'La cuenta especificada no existe.'
        WHEN 2 THEN 'El código de cuenta está incompleto o demasiado largo.'
        WHEN 3 THEN 'La cuenta es de nivel inferior al mínimo afectable.'
        WHEN 4 THEN 'La cuenta indicada tiene auxiliares definidos.'
        ELSE 'La cuenta no puede recibir movimientos.'
      END);
    EXIT;
  END
  SELECT CUEN_TERCERO, CUEN_CENTRO FROM CUENTAS WHERE CUEN_COD = :CUENTA
    INTO :PIDE_TERCERO, :PIDE_CENTRO;
  IF (PIDE_TERCERO = 'S') THEN
  BEGIN
    NIT = NULLIF(TRIM(NIT), '');
    IF (NIT IS NULL) THEN
      EXECUTE PROCEDURE REGISTRE_ERROR_CONTABLE(:TIPO, :IDDOC, 7,
        'Cuenta ' || :ROL || ' ' || :CUENTA || ': exige un tercero y el documento no lo tiene.');
  END
  ELSE
    NIT = NULL;
  IF (PIDE_CENTRO = 'S') THEN
  BEGIN
    PROY = NULLIF(TRIM(PROY), '');
    CENTRO = NULLIF(TRIM(CENTRO), '');
    IF (PROY IS NULL OR CENTRO IS NULL) THEN
      EXECUTE PROCEDURE REGISTRE_ERROR_CONTABLE(:TIPO, :IDDOC, 8,
        'Cuenta ' || :ROL || ' ' || :CUENTA ||
        ': exige un centro de costo y el prefijo del documento no lo tiene.');
  END
  ELSE
  BEGIN
    PROY = NULL;
    CENTRO = NULL;
  END
  -- The record's lines are numbered in the transaction that builds them ("IDC:last item"),
  -- so that a line does not read every line before it.
  ULTIMA = RDB$GET_CONTEXT('USER_TRANSACTION', 'CONTABILIZACION_LINEA');
  IF (ULTIMA STARTING WITH IDC || ':') THEN
    ITEM = CAST(SUBSTRING(ULTIMA FROM CHAR_LENGTH(IDC || ':') + 1) AS INTEGER) + 1;
  ELSE
    SELECT COALESCE(MAX(CNDE_ITEM), 0) + 1 FROM CONTABILIZACION_DET WHERE CNTB_ID = :IDC
      INTO :ITEM;
  INSERT INTO CONTABILIZACION_DET (CNTB_ID, CNDE_ITEM, CNDE_CUENTA, CNDE_TERC, CNDE_PROY,
                                   CNDE_CENTRO, CNDE_CONC, CNDE_BASE, CNDE_PORC, CNDE_DEBITOS,
                                   CNDE_CREDITOS, CNDE_REF)
    VALUES (:IDC, :ITEM, :CUENTA, :NIT, :PROY, :CENTRO, :CONCEPTO,
            IIF(:VALOR > 0, :BASE, -:BASE), :PORC,
            IIF(:VALOR > 0, :VALOR, 0), IIF(:VALOR < 0, -:VALOR, 0), :REF);
  RDB$SET_CONTEXT('USER_TRANSACTION', 'CONTABILIZACION_LINEA', IDC || ':' || ITEM);
END^

-- The posting of one bank document of kind TIPO through interface IDINTER.
-- Returns the number of complaints recorded for the document, the review
-- flag and the posting record (0 when nothing was built).
CREATE OR ALTER PROCEDURE CONTABILIZAR_DOCUMENTO (TIPO INTEGER, IDDOC INTEGER, IDINTER INTEGER)
RETURNS (NUMERRORES INTEGER, VER CHAR(1), IDC INTEGER)
AS
DECLARE VARIABLE CUENTA INTEGER;
DECLARE VARIABLE PREFIJO VARCHAR(4);
DECLARE VARIABLE NUMERO VARCHAR(20);
DECLARE VARIABLE FECHA DATE;
DECLARE VARIABLE CONCEPTO VARCHAR(60);
DECLARE VARIABLE ANULADO CHAR(1);
DECLARE VARIABLE MONTO DECIMAL(15,2);
DECLARE VARIABLE IVA DECIMAL(15,2);
DECLARE VARIABLE GMF DECIMAL(15,2);
DECLARE VARIABLE NIT_DOC VARCHAR(20);
DECLARE VARIABLE DESTINO INTEGER;
DECLARE VARIABLE CARTERA CHAR(1);
DECLARE VARIABLE CAJA INTEGER;
DECLARE VARIABLE NOMBRE_TIPO VARCHAR(30);
DECLARE VARIABLE INTER_TIPO INTEGER;
DECLARE VARIABLE F_BANCO CHAR(1);
DECLARE VARIABLE F_IVA CHAR(1);
DECLARE VARIABLE F_GMF CHAR(1);
DECLARE VARIABLE F_BASE CHAR(1);
DECLARE VARIABLE K_BANCO VARCHAR(20);
DECLARE VARIABLE K_IVA VARCHAR(20);
DECLARE VARIABLE K_GMF VARCHAR(20);
DECLARE VARIABLE K_BASE VARCHAR(20);
DECLARE VARIABLE TICO CHAR(3);
DECLARE VARIABLE PRCO VARCHAR(4);
DECLARE VARIABLE CONFIRMAR CHAR(1);
DECLARE VARIABLE CODCTA VARCHAR(3);
DECLARE VARIABLE B_CONTA VARCHAR(20);
DECLARE VARIABLE B_IVA VARCHAR(20);
DECLARE VARIABLE B_GMF VARCHAR(20);
DECLARE VARIABLE NIT_BANCO VARCHAR(20);
DECLARE VARIABLE NIT VARCHAR(20);
DECLARE VARIABLE NIT_BASE VARCHAR(20);
DECLARE VARIABLE BASE_TIPO VARCHAR(20);
DECLARE VARIABLE MINIMO DECIMAL(15,2);
DECLARE VARIABLE PROY VARCHAR(4);
DECLARE VARIABLE CENTRO VARCHAR(4);
DECLARE VARIABLE TIPOREF VARCHAR(2);
DECLARE VARIABLE NUMERO_CNT VARCHAR(6);
DECLARE VARIABLE REF VARCHAR(8);
DECLARE VARIABLE CTA_BANCO VARCHAR(20);
DECLARE VARIABLE MOT_BANCO VARCHAR(250);
DECLARE VARIABLE CTA_IVA VARCHAR(20);
DECLARE VARIABLE MOT_IVA VARCHAR(250);
DECLARE VARIABLE CTA_GMF VARCHAR(20);
DECLARE VARIABLE MOT_GMF VARCHAR(250);
DECLARE VARIABLE CTA_BASE VARCHAR(20);
DECLARE VARIABLE MOT_BASE VARCHAR(250);
DECLARE VARIABLE SIGNO INTEGER;
DECLARE VARIABLE VALOR DECIMAL(15,2);
DECLARE VARIABLE PORC DECIMAL(15,2);
DECLARE VARIABLE BASE DECIMAL(15,2);
DECLARE VARIABLE FOPA INTEGER;
DECLARE VARIABLE FOPA_NOM VARCHAR(30);
DECLARE VARIABLE FOPA_CTA VARCHAR(20);
DECLARE VARIABLE CAJA_CTA VARCHAR(20);
DECLARE VARIABLE ADICIONAL_DB CHAR(1);
DECLARE VARIABLE ITEM INTEGER;
DECLARE VARIABLE DEBITOS DECIMAL(18,2);
DECLARE VARIABLE CREDITOS DECIMAL(18,2);
BEGIN
  VER = 'N';
  IDC = 0;
  DELETE FROM ERRORES WHERE erro_tipodoc = :TIPO AND erro_iddoc = :IDDOC;
  SELECT TIDO_NOMLARGO FROM TIPO_DOCUMENTO WHERE TIDO_COD = :TIPO INTO :NOMBRE_TIPO;

  SELECT CUENTA, PREFIJO, NUMERO, FECHA, CONCEPTO, ANULADO, MONTO, IVA, GMF, NIT,
         DESTINO, CARTERA, CAJA
    FROM DOCUMENTO_BANCO(:TIPO, :IDDOC)
    INTO :CUENTA, :PREFIJO, :NUMERO, :FECHA, :CONCEPTO, :ANULADO, :MONTO, :IVA, :GMF, :NIT_DOC,
         :DESTINO, :CARTERA, :CAJA;
  IF (CUENTA IS NOT NULL) THEN
    EXECUTE PROCEDURE VALIDE_BLOQUEO(FECHA_CONTABLE(:FECHA));
  IF (CUENTA IS NULL) THEN
    EXECUTE PROCEDURE REGISTRE_ERROR_CONTABLE(:TIPO, :IDDOC, 1,
      'No existe el documento ' || :IDDOC || ' de tipo ' || COALESCE(:NOMBRE_TIPO, :TIPO) || '.');
  ELSE IF (ANULADO = 'S') THEN
    EXECUTE PROCEDURE REGISTRE_ERROR_CONTABLE(:TIPO, :IDDOC, 2,
      'El documento ' || :PREFIJO || ' ' || :NUMERO || ' está anulado: no se contabiliza.');
  ELSE
  BEGIN
    SELECT TIDO_COD, INBA_BANCO, INBA_IVA, INBA_GMF, INBA_BASE, INBA_CTABCO, INBA_CTAIVA,
           INBA_CTAGMF, INBA_CTABASE, TICO_COD, PRCO_PRE, INBA_CONFIRMAR
      FROM INTERFAZ_BANCOS WHERE INBA_ID = :IDINTER
      INTO :INTER_TIPO, :F_BANCO, :F_IVA, :F_GMF, :F_BASE, :K_BANCO, :K_IVA,
           :K_GMF, :K_BASE, :TICO, :PRCO, :CONFIRMAR;
    IF (ROW_COUNT = 0) THEN
      EXECUTE PROCEDURE REGISTRE_ERROR_CONTABLE(:TIPO, :IDDOC, 3,
        'No existe la interfaz contable ' || :IDINTER || '.');
    ELSE IF (INTER_TIPO IS DISTINCT FROM TIPO) THEN
      EXECUTE PROCEDURE REGISTRE_ERROR_CONTABLE(:TIPO, :IDDOC, 4,
        'La interfaz contable ' || :IDINTER || ' no es de ' || COALESCE(:NOMBRE_TIPO, :TIPO) || '.');
    ELSE
    BEGIN
      -- The bank account, its bank, and the centre of the document's prefix
      -- (the prefix of another account when a returned cheque's prefix is
      -- numbered for the whole company).
      SELECT C.CUBA_CODCTA, C.CUBA_CTACONTA, C.CUBA_CTAIVA, C.CUBA_CTAGMF, B.BANC_NIT
        FROM CUENTAS_BANCO C LEFT JOIN BANCOS B ON B.BANC_COD = C.BANC_COD
       WHERE C.CUBA_COD = :CUENTA
        INTO :CODCTA, :B_CONTA, :B_IVA, :B_GMF, :NIT_BANCO;
      NIT_BANCO = TRIM(NIT_BANCO);
      IF (POSITION('-' IN NIT_BANCO) > 0) THEN
        NIT_BANCO = LEFT(NIT_BANCO, POSITION('-' IN NIT_BANCO) - 1);
      NIT_BANCO = NULLIF(NIT_BANCO, '');
      NIT = IIF(TIPO IN (72, 73, 77), NIT_DOC, NIT_BANCO);
      NIT_BASE = NIT;
      SELECT FIRST 1 PRBA_PROY, PRBA_CENTRO FROM PREFIJOS_BANCOS
       WHERE TIDO_COD = :TIPO AND PRBA_PREF = :PREFIJO
       ORDER BY IIF(CUBA_COD = :CUENTA, 0, 1)
        INTO :PROY, :CENTRO;

      IF (CONCEPTO IS NULL OR TRIM(CONCEPTO) = '') THEN
        CONCEPTO = LEFT(COALESCE(NOMBRE_TIPO, '') || ' ' || PREFIJO || ' ' || NUMERO, 60);
      REF = LEFT(TRIM(NUMERO), 8);

      -- A new posting record replaces the earlier one; a voucher rebuilt
      -- under the same type and prefix keeps its number.
      TIPOREF = CAST(TIPO AS VARCHAR(2));
      SELECT CNTB_NUMERO FROM CONTABILIZACION
       WHERE CNTB_TIPOREF = :TIPOREF AND CNTB_IDREF = :IDDOC
         AND CNTB_TIPOCOMP = :TICO AND CNTB_PREFCNT = :PRCO
        INTO :NUMERO_CNT;
      DELETE FROM CONTABILIZACION WHERE CNTB_TIPOREF = :TIPOREF AND CNTB_IDREF = :IDDOC;
      IDC = NEXT VALUE FOR GEN_CONTABILIZACION;
      INSERT INTO CONTABILIZACION (CNTB_ID, CNTB_TIPOREF, CNTB_IDREF, CNTB_PREFREF, CNTB_NUMREF,
                                   CNTB_FECHA, CNTB_TIPOCOMP, CNTB_PREFCNT, CNTB_NUMERO,
                                   CNTB_REF, CNTB_CONCEPTO)
        VALUES (:IDC, :TIPOREF, :IDDOC, :PREFIJO, :NUMERO,
                LPAD(EXTRACT(YEAR FROM :FECHA), 4, '0') || LPAD(EXTRACT(MONTH FROM :FECHA), 2, '0')
                  || LPAD(EXTRACT(DAY FROM :FECHA), 2, '0'),
                :TICO, :PRCO, :NUMERO_CNT, TRIM(:NUMERO), :CONCEPTO);

      -- Accounts by source; an empty one is explained by its MOT_ text.
      CTA_BANCO = CASE F_BANCO WHEN 'B' THEN B_CONTA WHEN 'K' THEN K_BANCO END;
      MOT_BANCO = CASE F_BANCO
        WHEN 'B' THEN 'la cuenta bancaria ' || CODCTA || ' no tiene cuenta contable.'
        WHEN 'K' THEN 'la interfaz no indica la cuenta constante del banco.' END;
      CTA_IVA = CASE F_IVA WHEN 'B' THEN B_IVA WHEN 'K' THEN K_IVA END;
      MOT_IVA = CASE F_IVA
        WHEN 'B' THEN 'la cuenta bancaria ' || CODCTA || ' no tiene cuenta de IVA.'
        WHEN 'K' THEN 'la interfaz no indica la cuenta constante del IVA.' END;
      CTA_GMF = CASE F_GMF WHEN 'B' THEN B_GMF WHEN 'K' THEN K_GMF END;
      MOT_GMF = CASE F_GMF
        WHEN 'B' THEN 'la cuenta bancaria ' || CODCTA || ' no tiene cuenta de GMF.'
        WHEN 'K' THEN 'la interfaz no indica la cuenta constante del GMF.' END;
      IF (F_BASE = 'K') THEN
      BEGIN
        CTA_BASE = K_BASE;
        MOT_BASE = 'la interfaz no indica la cuenta constante de la contrapartida.';
      END
      ELSE IF (F_BASE = 'C') THEN
      BEGIN
        IF (TIPO IN (72, 73) OR (TIPO = 77 AND CARTERA = 'S')) THEN
        BEGIN
          IF (NIT_DOC IS NULL) THEN
            MOT_BASE = 'el documento no indica el tercero de su cuenta de ' ||
                       IIF(TIPO = 77, 'cartera.', 'proveedor.');
          ELSE
          BEGIN
            SELECT IIF(:TIPO = 77, TERC_CTACLIENTE, TERC_CTAPROV) FROM TERCEROS
             WHERE TERC_NIT = :NIT_DOC
              INTO :CTA_BASE;
            IF (ROW_COUNT = 0) THEN
              MOT_BASE = 'el tercero ' || NIT_DOC || ' no está registrado.';
            ELSE
              MOT_BASE = 'el tercero ' || NIT_DOC || ' no tiene cuenta de ' ||
                         IIF(TIPO = 77, 'cliente.', 'proveedor.');
          END
        END
        ELSE IF (TIPO = 77) THEN
        BEGIN
          SELECT CAJA_CUENTA FROM CAJAS WHERE CAJA_ID = :CAJA INTO :CTA_BASE;
          MOT_BASE = IIF(CAJA IS NULL, 'la devolución no indica la caja.',
                         'la caja ' || CAJA || ' no tiene cuenta contable.');
        END
        ELSE IF (TIPO = 76) THEN
        BEGIN
          SELECT C.CUBA_CTACONTA,
                 'la cuenta bancaria destino ' || C.CUBA_CODCTA || ' no tiene cuenta contable.',
                 NULLIF(TRIM(IIF(POSITION('-' IN B.BANC_NIT) > 0,
                                 LEFT(B.BANC_NIT, POSITION('-' IN B.BANC_NIT) - 1), B.BANC_NIT)), '')
            FROM CUENTAS_BANCO C LEFT JOIN BANCOS B ON B.BANC_COD = C.BANC_COD
           WHERE C.CUBA_COD = :DESTINO
            INTO :CTA_BASE, :MOT_BASE, :NIT_BASE;
        END
        ELSE IF (TIPO IN (74, 75)) THEN
          MOT_BASE = 'la fuente C no se aplica a ' || NOMBRE_TIPO ||
                     ': la interfaz debe indicar una cuenta constante.';
      END

      -- Money comes into the account with deposits and credit notes.
      SIGNO = IIF(TIPO IN (71, 75), 1, -1);
      VALOR = MONTO + IVA;
      EXECUTE PROCEDURE CONTABILIZACION_LINEA(:IDC, :TIPO, :IDDOC, 'banco', :CTA_BANCO, :MOT_BANCO,
        IIF(:SIGNO > 0, :VALOR, 0), IIF(:SIGNO < 0, :VALOR, 0),
        :CONCEPTO, :REF, :NIT_BANCO, :PROY, :CENTRO, NULL, NULL);

      IF (TIPO = 71 AND F_BASE <> 'N') THEN
      BEGIN
        FOR SELECT D.CODE_MONTO, D.FOPA_ID, F.FOPA_NOM, F.FOPA_CTACONTA, D.CAJA_ID, J.CAJA_CUENTA
              FROM CONSIGNA_DETALLE D
              JOIN FORMAS_PAGO F ON F.FOPA_ID = D.FOPA_ID
              LEFT JOIN CAJAS J ON J.CAJA_ID = D.CAJA_ID
             WHERE D.CONS_ID = :IDDOC
             ORDER BY D.CODE_ITEM2
              INTO :VALOR, :FOPA, :FOPA_NOM, :FOPA_CTA, :CAJA, :CAJA_CTA
        DO
        BEGIN
          IF (F_BASE = 'C') THEN
          BEGIN
            IF (FOPA = 1 AND CAJA IS NOT NULL) THEN
            BEGIN
              CTA_BASE = CAJA_CTA;
              MOT_BASE = 'la caja ' || CAJA || ' no tiene cuenta contable.';
            END
            ELSE
            BEGIN
              CTA_BASE = FOPA_CTA;
              MOT_BASE = 'la forma de pago ' || FOPA_NOM || ' no tiene cuenta contable.';
            END
          END
          EXECUTE PROCEDURE CONTABILIZACION_LINEA(:IDC, :TIPO, :IDDOC, 'contrapartida', :CTA_BASE,
            :MOT_BASE, 0, :VALOR, :CONCEPTO, :REF, :NIT, :PROY, :CENTRO, NULL, NULL);
        END
      END
      ELSE IF (TIPO <> 71) THEN
        EXECUTE PROCEDURE CONTABILIZACION_LINEA(:IDC, :TIPO, :IDDOC, 'contrapartida', :CTA_BASE,
          :MOT_BASE, IIF(:SIGNO < 0, :MONTO, 0), IIF(:SIGNO > 0, :MONTO, 0),
          :CONCEPTO, :REF, :NIT_BASE, :PROY, :CENTRO, NULL, NULL);

      EXECUTE PROCEDURE CONTABILIZACION_LINEA(:IDC, :TIPO, :IDDOC, 'IVA', :CTA_IVA, :MOT_IVA,
        :IVA, 0, LEFT('I.V.A. ' || :CONCEPTO, 60), :REF, :NIT, :PROY, :CENTRO, NULL, NULL);
      EXECUTE PROCEDURE CONTABILIZACION_LINEA(:IDC, :TIPO, :IDDOC, 'banco', :CTA_BANCO, :MOT_BANCO,
        0, :GMF, LEFT('G.M.F. ' || :CONCEPTO, 60), :REF, :NIT_BANCO, :PROY, :CENTRO, NULL, NULL);
      EXECUTE PROCEDURE CONTABILIZACION_LINEA(:IDC, :TIPO, :IDDOC, 'GMF', :CTA_GMF, :MOT_GMF,
        :GMF, 0, LEFT('G.M.F. ' || :CONCEPTO, 60), :REF, :NIT, :PROY, :CENTRO, NULL, NULL);

      FOR SELECT INBC_ITEM, INBC_CUENTA, COALESCE(INBC_VALOR, 0), COALESCE(INBC_PORC, 0), INBC_DB,
                 UPPER(TRIM(COALESCE(INBC_BASE, 'MONTO')))
            FROM INTERFAZ_BANCOS_CTAS WHERE INBA_ID = :IDINTER
           ORDER BY INBC_ITEM
            INTO :ITEM, :CTA_BASE, :VALOR, :PORC, :ADICIONAL_DB, :BASE_TIPO
      DO
      BEGIN
        IF (VALOR = 0) THEN
        BEGIN
          IF (BASE_TIPO = 'BRUTO' AND PORC < 100) THEN
          BEGIN
            VALOR = REDONDEO_PAR(CAST(MONTO * 100 AS BIGINT) * CAST(PORC * 100 AS BIGINT),
                                 CAST((100 - PORC) * 100 AS BIGINT) * 100);
            BASE = MONTO + VALOR;
          END
          ELSE
          BEGIN
            VALOR = REDONDEO_PAR(CAST(MONTO * 100 AS BIGINT) * CAST(PORC * 100 AS BIGINT), 1000000);
            BASE = MONTO;
          END
          SELECT MAX(C.CUEN_BASEMIN) FROM INTERFAZ_BANCOS_CTAS X
            JOIN CUENTAS C ON C.CUEN_COD = X.INBC_CUENTA
           WHERE X.INBA_ID = :IDINTER AND COALESCE(X.INBC_VALOR, 0) = 0 AND X.INBC_PORC = :PORC
            INTO :MINIMO;
          IF (BASE < COALESCE(MINIMO, 0)) THEN
            VALOR = 0;
        END
        ELSE
        BEGIN
          BASE = NULL;
          PORC = NULL;
        END
        EXECUTE PROCEDURE CONTABILIZACION_LINEA(:IDC, :TIPO, :IDDOC, 'adicional ' || :ITEM, :CTA_BASE,
          'la línea ' || :ITEM || ' de cuentas adicionales de la interfaz no indica la cuenta.',
          IIF(:ADICIONAL_DB = 'S', :VALOR, 0), IIF(:ADICIONAL_DB = 'S', 0, :VALOR),
          :CONCEPTO, :REF, :NIT, :PROY, :CENTRO, :BASE, :PORC);
      END

      SELECT COALESCE(SUM(CNDE_DEBITOS), 0), COALESCE(SUM(CNDE_CREDITOS), 0)
        FROM CONTABILIZACION_DET WHERE CNTB_ID = :IDC
        INTO :DEBITOS, :CREDITOS;
      IF (DEBITOS <> CREDITOS) THEN
        EXECUTE PROCEDURE REGISTRE_ERROR_CONTABLE(:TIPO, :IDDOC, 9,
          'La contabilización está descuadrada: débitos ' || :DEBITOS || ', créditos ' ||
          :CREDITOS || '.');
    END
  END

  SELECT COUNT(*) FROM ERRORES WHERE erro_tipodoc = :TIPO AND erro_iddoc = :IDDOC
    INTO :NUMERRORES;
  IF (IDC <> 0 AND (NUMERRORES > 0 OR CONFIRMAR = 'S')) THEN
    VER = 'S';
  SUSPEND;
END^

-- The seven posting procedures the document windows call, one per kind.
CREATE OR ALTER PROCEDURE CONTABIL_CONSIGNA (IDDOC INTEGER, IDINTER INTEGER)
RETURNS (NUMERRORES INTEGER, VER CHAR(1), IDC INTEGER)
AS
BEGIN
  SELECT NUMERRORES, VER, IDC FROM CONTABILIZAR_DOCUMENTO(71, :IDDOC, :IDINTER)
    INTO :NUMERRORES, :VER, :IDC;
  SUSPEND;
END^

CREATE OR ALTER PROCEDURE contabil_cheque (IDDOC INTEGER, IDINTER INTEGER)
RETURNS (NUMERRORES INTEGER, VER CHAR(1), IDC INTEGER)
AS
BEGIN
  SELECT NUMERRORES, VER, IDC FROM CONTABILIZAR_DOCUMENTO(72, :IDDOC, :IDINTER)
    INTO :NUMERRORES, :VER, :IDC;
  SUSPEND;
END^

CREATE OR ALTER PROCEDURE CONTABIL_RETIRO (IDDOC INTEGER, IDINTER INTEGER)
RETURNS (NUMERRORES INTEGER, VER CHAR(1), IDC INTEGER)
AS
BEGIN
  SELECT NUMERRORES, VER, IDC FROM CONTABILIZAR_DOCUMENTO(73, :IDDOC, :IDINTER)
    INTO :NUMERRORES, :VER, :IDC;
  SUSPEND;
END^

CREATE OR ALTER PROCEDURE CONTABIL_NOTADBBC (IDDOC INTEGER, IDINTER INTEGER)
RETURNS (NUMERRORES INTEGER, VER CHAR(1), IDC INTEGER)
AS
BEGIN
  SELECT NUMERRORES, VER, IDC FROM CONTABILIZAR_DOCUMENTO(74, :IDDOC, :IDINTER)
    INTO :NUMERRORES, :VER, :IDC;
  SUSPEND;
END^

CREATE OR ALTER PROCEDURE CONTABIL_NOTACRBC (IDDOC INTEGER, IDINTER INTEGER)
RETURNS (NUMERRORES INTEGER, VER CHAR(1), IDC INTEGER)
AS
BEGIN
  SELECT NUMERRORES, VER, IDC FROM CONTABILIZAR_DOCUMENTO(75, :IDDOC, :IDINTER)
    INTO :NUMERRORES, :VER, :IDC;
  SUSPEND;
END^

CREATE OR ALTER PROCEDURE CONTABIL_TRASCUENTA (IDDOC INTEGER, IDINTER INTEGER)
RETURNS (NUMERRORES INTEGER, VER CHAR(1), IDC INTEGER)
AS
BEGIN
  SELECT NUMERRORES, VER, IDC FROM CONTABILIZAR_DOCUMENTO(76, :IDDOC, :IDINTER)
    INTO :NUMERRORES, :VER, :IDC;
  SUSPEND;
END^

CREATE OR ALTER PROCEDURE CONTABIL_DEVOLCHEQ (IDDOC INTEGER, IDINTER INTEGER)
RETURNS (NUMERRORES INTEGER, VER CHAR(1), IDC INTEGER)
AS
BEGIN
  SELECT NUMERRORES, VER, IDC FROM CONTABILIZAR_DOCUMENTO(77, :IDDOC, :IDINTER)
    INTO :NUMERRORES, :VER, :IDC;
  SUSPEND;
END^

-- Refuses a voucher line that the ledger cannot take: an account that takes no
-- movements, a third party or a centre missing where the account asks for one,
-- a negative amount. The message names the line ITEM. Whatever writes voucher
-- lines checks each of them here before writing anything.
CREATE OR ALTER PROCEDURE VALIDE_LINEA_CONTABLE (
  ITEM INTEGER, CUENTA VARCHAR(20), NIT VARCHAR(20), PROY VARCHAR(4), CENTRO VARCHAR(4),
  DEBITO DECIMAL(15,2), CREDITO DECIMAL(15,2))
AS
DECLARE VARIABLE VALIDA INTEGER;
DECLARE VARIABLE PIDE_TERCERO CHAR(1);
DECLARE VARIABLE PIDE_CENTRO CHAR(1);
DECLARE VARIABLE LINEA VARCHAR(60);
BEGIN
  LINEA = 'Línea ' || ITEM || ', cuenta ' || COALESCE(TRIM(CUENTA), '') || ': ';
  SELECT ERROR FROM VALIDE_CUENTA_C(:CUENTA) INTO :VALIDA;
  IF (VALIDA <> 0) THEN
    EXCEPTION E_GENERAL LINEA ||
      CASE VALIDA
        WHEN 1 THEN 'La cuenta especificada no existe.'
        WHEN 2 THEN 'El código de cuenta está incompleto o demasiado largo.'
        WHEN 3 THEN 'La cuenta es de nivel inferior al mínimo afectable.'
        WHEN 4 THEN 'La cuenta indicada tiene auxiliares definidos.'
        ELSE 'La cuenta no puede recibir movimientos.'
      END;
  SELECT CUEN_TERCERO, CUEN_CENTRO FROM CUENTAS WHERE CUEN_COD = :CUENTA
    INTO :PIDE_TERCERO, :PIDE_CENTRO;
  IF (PIDE_TERCERO = 'S' AND NULLIF(TRIM(NIT), '') IS NULL) THEN
    EXCEPTION E_GENERAL LINEA || 'la cuenta exige un tercero y la línea no lo tiene.';
  IF (PIDE_CENTRO = 'S' AND (NULLIF(TRIM(PROY), '') IS NULL OR NULLIF(TRIM(CENTRO), '') IS NULL)) THEN
    EXCEPTION E_GENERAL LINEA || 'la cuenta exige un centro de costo y la línea no lo tiene.';
  IF (COALESCE(DEBITO, 0) < 0 OR COALESCE(CREDITO, 0) < 0) THEN
    EXCEPTION E_GENERAL LINEA || 'el débito y el crédito no pueden ser negativos.';
END^

-- Builds the accounting voucher of a document from its posting record
-- IDCNT, replacing the document's earlier voucher: the voucher keeps the
-- number the record already names when it is free, otherwise it takes the
-- next number of the accounting prefix. Refuses, writing nothing, a record
-- dated before the lock date (as the trigger of the vouchers refuses to
-- replace a voucher of a closed period), a record without lines, a line that
-- VALIDE_LINEA_CONTABLE refuses, an annulled document, and a record whose
-- debits and credits differ unless unbalanced vouchers are allowed.
CREATE OR ALTER PROCEDURE CONTABILIZA_PENDIENTE (IDCNT INTEGER)
AS
DECLARE VARIABLE TIPO INTEGER;
DECLARE VARIABLE IDDOC INTEGER;
DECLARE VARIABLE FECHA CHAR(8);
DECLARE VARIABLE TICO CHAR(3);
DECLARE VARIABLE PRCO VARCHAR(4);
DECLARE VARIABLE NUMERO VARCHAR(6);
DECLARE VARIABLE REF VARCHAR(20);
DECLARE VARIABLE CONCEPTO VARCHAR(60);
DECLARE VARIABLE CUENTA INTEGER;
DECLARE VARIABLE ANULADO CHAR(1);
DECLARE VARIABLE PREFIJO VARCHAR(4);
DECLARE VARIABLE NUMDOC VARCHAR(20);
DECLARE VARIABLE LINEAS INTEGER;
DECLARE VARIABLE DEBITOS DECIMAL(18,2);
DECLARE VARIABLE CREDITOS DECIMAL(18,2);
DECLARE VARIABLE CONSEC INTEGER;
DECLARE VARIABLE ITEM INTEGER;
DECLARE VARIABLE L_CUENTA VARCHAR(20);
DECLARE VARIABLE L_NIT VARCHAR(20);
DECLARE VARIABLE L_PROY VARCHAR(4);
DECLARE VARIABLE L_DEBITO DECIMAL(15,2);
DECLARE VARIABLE L_CREDITO DECIMAL(15,2);
BEGIN
  SELECT CAST(CNTB_TIPOREF AS INTEGER), CNTB_IDREF, CNTB_FECHA, CNTB_TIPOCOMP, CNTB_PREFCNT,
         NULLIF(TRIM(CNTB_NUMERO), ''), CNTB_REF, CNTB_CONCEPTO
    FROM CONTABILIZACION WHERE CNTB_ID = :IDCNT
    INTO :TIPO, :IDDOC, :FECHA, :TICO, :PRCO, :NUMERO, :REF, :CONCEPTO;
  IF (ROW_COUNT = 0) THEN
    EXCEPTION E_GENERAL 'No existe la contabilización ' || IDCNT || '.';
  EXECUTE PROCEDURE VALIDE_BLOQUEO(:FECHA);

  SELECT CUENTA, ANULADO, PREFIJO, NUMERO FROM DOCUMENTO_BANCO(:TIPO, :IDDOC)
    INTO :CUENTA, :ANULADO, :PREFIJO, :NUMDOC;
  IF (CUENTA IS NULL) THEN
    EXCEPTION E_GENERAL 'El documento de la contabilización ' || IDCNT || ' ya no existe.';
  IF (ANULADO = 'S') THEN
    EXCEPTION E_GENERAL 'El documento ' || PREFIJO || ' ' || NUMDOC ||
      ' está anulado: no se genera su comprobante contable.';

  SELECT COUNT(*), COALESCE(SUM(CNDE_DEBITOS), 0), COALESCE(SUM(CNDE_CREDITOS), 0)
    FROM CONTABILIZACION_DET WHERE CNTB_ID = :IDCNT
    INTO :LINEAS, :DEBITOS, :CREDITOS;
  IF (LINEAS = 0) THEN
    EXCEPTION E_GENERAL 'La contabilización del documento ' || PREFIJO || ' ' || NUMDOC ||
      ' no tiene movimientos: no se genera su comprobante contable.';
  EXECUTE PROCEDURE VALIDE_CUADRE(:DEBITOS, :CREDITOS);
  -- Lines alike for the check (account, whether they have a third party and a centre,
  -- whether an amount is negative) are checked once, in the name of the first of them:
  -- the first line refused is the one named, as when each line is checked.
  FOR SELECT MIN(CNDE_ITEM), CNDE_CUENTA,
             IIF(NULLIF(TRIM(CNDE_TERC), '') IS NULL, NULL, 'S'),
             IIF(NULLIF(TRIM(CNDE_PROY), '') IS NULL OR NULLIF(TRIM(CNDE_CENTRO), '') IS NULL,
                 NULL, 'S'),
             MIN(CNDE_DEBITOS), MIN(CNDE_CREDITOS)
        FROM CONTABILIZACION_DET WHERE CNTB_ID = :IDCNT
       GROUP BY 2, 3, 4, IIF(CNDE_DEBITOS < 0 OR CNDE_CREDITOS < 0, 1, 0)
       ORDER BY 1
        INTO :ITEM, :L_CUENTA, :L_NIT, :L_PROY, :L_DEBITO, :L_CREDITO
  DO
    EXECUTE PROCEDURE VALIDE_LINEA_CONTABLE(:ITEM, :L_CUENTA, :L_NIT, :L_PROY, :L_PROY,
                                           :L_DEBITO, :L_CREDITO);

  DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = :TIPO AND ENCO_IDREF = :IDDOC;
  -- A number another voucher took meanwhile is given up: the numbering of the
  -- vouchers' trigger (NUMERE_COMPROBANTE) gives the next one of the prefix.
  IF (EXISTS (SELECT 1 FROM COMPROBANTE_ENCABEZADO
               WHERE TICO_COD = :TICO AND PRCO_PREF = :PRCO AND ENCO_NUMERO = :NUMERO)) THEN
    NUMERO = NULL;

  CONSEC = NEXT VALUE FOR GEN_COMPROBANTE;
  INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA,
                                      ENCO_CONCEPTO, ENCO_REFER, ENCO_TIPOREF, ENCO_IDREF)
    VALUES (:CONSEC, :TICO, :PRCO, :NUMERO, :FECHA, :CONCEPTO, LEFT(:REF, 8), :TIPO, :IDDOC)
    RETURNING ENCO_NUMERO INTO :NUMERO;
  INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, TERC_NIT, PROY_COD, CENT_COD,
                                   CODE_CONCEPTO, CODE_REFER, CODE_DEBITO, CODE_CREDITO,
                                   CODE_BASE, CODE_PORC, DOCO_VENCE, ARTI_COD, CODE_TIPOAPL,
                                   CODE_TIPONUE, CONC_COD, CNDE_DOCNUMERO, CNDE_DOCAPLICA)
    SELECT :CONSEC, ROW_NUMBER() OVER (ORDER BY CNDE_ITEM), CNDE_CUENTA, CNDE_TERC, CNDE_PROY,
           CNDE_CENTRO, CNDE_CONC, CNDE_REF, COALESCE(CNDE_DEBITOS, 0), COALESCE(CNDE_CREDITOS, 0),
           CNDE_BASE, CNDE_PORC,
           IIF(CNDE_DOCVENCE IS NULL, NULL,
               LPAD(EXTRACT(YEAR FROM CNDE_DOCVENCE), 4, '0')
               || LPAD(EXTRACT(MONTH FROM CNDE_DOCVENCE), 2, '0')
               || LPAD(EXTRACT(DAY FROM CNDE_DOCVENCE), 2, '0')),
           CNDE_ARTICULO, CNDE_DOCTIPOA, CNDE_DOCTIPON, CNDE_CONCOD, CNDE_DOCNUMERO,
           CNDE_DOCAPLICAR
      FROM CONTABILIZACION_DET WHERE CNTB_ID = :IDCNT;
  UPDATE CONTABILIZACION SET CNTB_NUMERO = :NUMERO WHERE CNTB_ID = :IDCNT;
END^

-- The posting lines of a document for its print, in line order, with the
-- names of their accounts and third parties.
CREATE OR ALTER PROCEDURE impr_contabilizacion (TIPO INTEGER, ID INTEGER)
RETURNS (
  CUENTA VARCHAR(20), NIT VARCHAR(20), PROY VARCHAR(4), CENTRO VARCHAR(4),
  CONCEPTO VARCHAR(60), REF VARCHAR(10), BASE NUMERIC(15,2), PORC NUMERIC(15,2),
  DEBITO NUMERIC(15,2), CREDITO NUMERIC(15,2), NOMCUENTA VARCHAR(60), NOMTERC VARCHAR(60))
AS
BEGIN
  FOR SELECT D.CNDE_CUENTA, D.CNDE_TERC, D.CNDE_PROY, D.CNDE_CENTRO, D.CNDE_CONC, D.CNDE_REF,
             D.CNDE_BASE, D.CNDE_PORC, D.CNDE_DEBITOS, D.CNDE_CREDITOS, C.CUEN_NOM, T.TERC_NOM
        FROM CONTABILIZACION H
        JOIN CONTABILIZACION_DET D ON D.CNTB_ID = H.CNTB_ID
        LEFT JOIN CUENTAS C ON C.CUEN_COD = D.CNDE_CUENTA
        LEFT JOIN TERCEROS T ON T.TERC_NIT = D.CNDE_TERC
       WHERE H.CNTB_TIPOREF = CAST(:TIPO AS VARCHAR(2)) AND H.CNTB_IDREF = :ID
       ORDER BY D.CNDE_ITEM
        INTO :CUENTA, :NIT, :PROY, :CENTRO, :CONCEPTO, :REF, :BASE, :PORC, :DEBITO, :CREDITO,
             :NOMCUENTA, :NOMTERC
  DO
    SUSPEND;
END^

SET TERM ; ^
