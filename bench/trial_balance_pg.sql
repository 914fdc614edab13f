-- The trial balance figures written by hand for PostgreSQL, run by psql on the same database as
-- the report: the baseline of bench/trial_balance_engines.sh. The same figures as
-- trial_balance.sql (SQLite) in the same columns: previous balance = one index seek per
-- (account, chosen branch) into SALDO_CONTA_ACUMULADO; the month's debits and credits = one range
-- of SALDO_CONTA; parents rolled up by a range join on the classification. The planner takes a
-- join's range for a ninth of all the pairs whatever the data, and on a large chart compares
-- every account with every other; the report's own LIKE beside the range is estimated to keep
-- 1 pair in 200, and the range stays on the index. The session is set as the report's is: the
-- planner's guesses would otherwise start compiling a statement that runs for less than that.
-- psql variables: inicio, fim (first and last day of the month), dia (Julian day of the first),
-- empresa, encerramento ('N' month totals, 'S' journal items without the closing entries).
-- The session's key set 1 (pg_temp."VORTA.CLAUSULA_IN") holds the branches (0 = head office).
SET jit = off;
WITH K(ID) AS (SELECT DISTINCT "NUMERO" FROM pg_temp."VORTA.CLAUSULA_IN" WHERE "CHAVE" = 1),
M(CODIGO, DEB, CRED) AS (
  SELECT T."CODIGO_CONTA_CONTABIL", sum(T."TOTAL_DEBITO"), sum(T."TOTAL_CREDITO")
    FROM "VORTA_FIS"."SALDO_CONTA" T
   WHERE :'encerramento' = 'N' AND T."DATA" BETWEEN :'inicio' AND :'fim' AND T."ID_FILIAL" IN (SELECT ID FROM K)
   GROUP BY T."CODIGO_CONTA_CONTABIL"
  UNION ALL
  SELECT I."CODIGO_CONTA_CONTABIL", sum(CASE I."TIPO" WHEN 'D' THEN I."VALOR" ELSE 0 END),
         sum(CASE I."TIPO" WHEN 'C' THEN I."VALOR" ELSE 0 END)
    FROM "VORTA_FIS"."LANCAMENTO_CONTABIL" L
    JOIN "VORTA_FIS"."ITEM_LANCAMENTO_CONTABIL" I ON I."ID_LANCAMENTO_CONTABIL" = L."ID_LANCAMENTO_CONTABIL"
   WHERE :'encerramento' = 'S' AND L."DATA" BETWEEN :'inicio' AND :'fim' AND L."ORIGEM" <> 9
     AND coalesce(I."ID_FILIAL", 0) IN (SELECT ID FROM K)
   GROUP BY I."CODIGO_CONTA_CONTABIL"),
O(CODIGO, ANT, DEB, CRED) AS MATERIALIZED (
  SELECT A."CODIGO_CONTA_CONTABIL",
         (SELECT coalesce(sum((SELECT S."SALDO_CENTAVOS" FROM "VORTA_FIS"."SALDO_CONTA_ACUMULADO" S
                                WHERE S."CODIGO_CONTA_CONTABIL" = A."CODIGO_CONTA_CONTABIL" AND S."ID_FILIAL" = K.ID
                                  AND S."DIA" < :dia ORDER BY S."DIA" DESC LIMIT 1)), 0) FROM K),
         coalesce(M.DEB, 0), coalesce(M.CRED, 0)
    FROM "VORTA_FIS"."CONTA_CONTABIL" A LEFT JOIN M ON M.CODIGO = A."CODIGO_CONTA_CONTABIL"
   WHERE A."CODIGO_EMPRESA" = :empresa),
R AS (
  SELECT C."CLASSIFICACAO", C."DESCRICAO", C."CONTA", count(*) > 1 PAI,
         length(C."CLASSIFICACAO") - length(replace(C."CLASSIFICACAO", '.', '')) + 1 NIVEL,
         sum(O.ANT) / 100 ANT, sum(O.DEB) DEB, sum(O.CRED) CRED
    FROM "VORTA_FIS"."CONTA_CONTABIL" C
    JOIN "VORTA_FIS"."CONTA_CONTABIL" F ON F."CODIGO_EMPRESA" = C."CODIGO_EMPRESA"
         AND F."CLASSIFICACAO" >= C."CLASSIFICACAO" AND F."CLASSIFICACAO" < C."CLASSIFICACAO" || chr(1114111)
         AND F."CLASSIFICACAO" LIKE C."CLASSIFICACAO" || '%'
    JOIN O ON O.CODIGO = F."CODIGO_CONTA_CONTABIL"
   WHERE C."CODIGO_EMPRESA" = :empresa
   GROUP BY C."CODIGO_EMPRESA", C."CLASSIFICACAO", C."DESCRICAO", C."CONTA")
SELECT R."CLASSIFICACAO", CASE WHEN R.PAI THEN NULL ELSE R."CONTA" END CONTA,
       substr(repeat(' ', 4 * (R.NIVEL - 1)) || R."DESCRICAO", 1, 90) DESCRICAO,
       trim_scale(R.ANT) SALDO_ANTERIOR, CASE WHEN R.ANT < 0 THEN 'C' WHEN R.ANT > 0 THEN 'D' END SIGLA_SALDO_ANTERIOR,
       trim_scale(R.DEB - R.CRED) MOVIMENTO,
       CASE WHEN R.DEB - R.CRED < 0 THEN 'C' WHEN R.DEB - R.CRED > 0 THEN 'D' END SIGLA_MOVIMENTO,
       trim_scale(R.ANT + R.DEB - R.CRED) SALDO_ATUAL,
       CASE WHEN R.ANT + R.DEB - R.CRED < 0 THEN 'C' WHEN R.ANT + R.DEB - R.CRED > 0 THEN 'D' END SIGLA_SALDO_ATUAL,
       R."CLASSIFICACAO" ORDEM, trim_scale(R.DEB) VALOR_DEBITO, trim_scale(R.CRED) VALOR_CREDITO, R.NIVEL,
       :'encerramento' P_ENCERRAMENTO, 'Balancete' P_TITULO, 'P' P_IMPRIMIR_TEXTO,
       'Empresa: (' || to_char(E."CODIGO_EMPRESA", 'FM00') || ') ' || E."RAZAO_SOCIAL" P_EMPRESA,
       'CNPJ: ' || E."CGC" P_CNPJ, 'Inscr.Estadual: ' || E."INSCRICAO_ESTADUAL" P_INSCRICAO_ESTADUAL,
       'Referência: Julho de 2024' P_REFERENCIA, current_user USUARIO
  FROM R, "VORTA_FIS"."EMPRESA" E
 WHERE E."CODIGO_EMPRESA" = :empresa AND abs(R.ANT) + abs(R.DEB) + abs(R.CRED) <> 0
 ORDER BY R."CLASSIFICACAO";
