-- The switch of the cheque window's question before a save that takes the account's
-- projected balance below zero, off as in a new company. A company that already has the
-- setting keeps its value.

INSERT INTO configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor)
    SELECT 'BANCOS', 'DOCUMENTOS', 'ADVERTIR SI EL SALDO PROYECTADO QUEDA NEGATIVO', 'NO'
      FROM RDB$DATABASE
     WHERE NOT EXISTS (SELECT 1 FROM configuracion
                        WHERE conf_modulo = 'BANCOS' AND conf_categoria = 'DOCUMENTOS'
                          AND conf_propiedad = 'ADVERTIR SI EL SALDO PROYECTADO QUEDA NEGATIVO');
