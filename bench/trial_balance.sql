-- The trial balance figures written by hand for SQLite: the limit of what the storage allows,
-- the baseline of the report statement in bench/trial_balance.cpp and of the whole-process
-- timing in bench/trial_balance_process.sh.
-- Previous balance, month debits and credits of every account of the chart of :empresa, each
-- account summed with every account whose classification starts with its own (parents rolled
-- up through the classification index, driven from the parent side: likelihood() tells SQLite
-- that a prefix holds few accounts, which it cannot know, so that a large chart keeps that plan
-- instead of comparing every account with every other); key set 1 holds the
-- branches (0 = head office). :inicio, :fim: first and last day of the month; :dia: Julian day
-- of the first; :encerramento 'N' month totals from SALDO_CONTA, 'S' journal items without the
-- closing entries.
WITH K(ID) AS (SELECT DISTINCT NUMERO FROM temp."VORTA.CLAUSULA_IN" WHERE CHAVE = 1),
M(CODIGO, DEB, CRED) AS (
  SELECT T.CODIGO_CONTA_CONTABIL, sum(T.TOTAL_DEBITO), sum(T.TOTAL_CREDITO)
    FROM "VORTA_FIS.CONTA_CONTABIL" A
    JOIN "VORTA_FIS.SALDO_CONTA" T ON T.CODIGO_CONTA_CONTABIL = A.CODIGO_CONTA_CONTABIL
   WHERE :encerramento = 'N' AND A.CODIGO_EMPRESA = :empresa AND T.DATA BETWEEN :inicio AND :fim AND T.ID_FILIAL IN K
   GROUP BY T.CODIGO_CONTA_CONTABIL
  UNION ALL
  SELECT I.CODIGO_CONTA_CONTABIL, sum(CASE I.TIPO WHEN 'D' THEN I.VALOR ELSE 0 END),
         sum(CASE I.TIPO WHEN 'C' THEN I.VALOR ELSE 0 END)
    FROM "VORTA_FIS.LANCAMENTO_CONTABIL" L
    JOIN "VORTA_FIS.ITEM_LANCAMENTO_CONTABIL" I ON I.ID_LANCAMENTO_CONTABIL = L.ID_LANCAMENTO_CONTABIL
   WHERE :encerramento = 'S' AND L.DATA BETWEEN :inicio AND :fim AND L.ORIGEM <> 9 AND ifnull(I.ID_FILIAL, 0) IN K
   GROUP BY I.CODIGO_CONTA_CONTABIL),
O(CODIGO, ANT, DEB, CRED) AS MATERIALIZED (
  SELECT A.CODIGO_CONTA_CONTABIL,
         (SELECT total((SELECT S.SALDO_CENTAVOS FROM "VORTA_FIS.SALDO_CONTA_ACUMULADO" S
                         WHERE S.CODIGO_CONTA_CONTABIL = A.CODIGO_CONTA_CONTABIL AND S.ID_FILIAL = K.ID
                           AND S.DIA < :dia ORDER BY S.DIA DESC LIMIT 1)) FROM K),
         ifnull(M.DEB, 0), ifnull(M.CRED, 0)
    FROM "VORTA_FIS.CONTA_CONTABIL" A LEFT JOIN M ON M.CODIGO = A.CODIGO_CONTA_CONTABIL
   WHERE A.CODIGO_EMPRESA = :empresa),
R AS (
  SELECT C.CLASSIFICACAO, C.DESCRICAO, C.CONTA, count(*) > 1 PAI,
         length(C.CLASSIFICACAO) - length(replace(C.CLASSIFICACAO, '.', '')) + 1 NIVEL,
         round(sum(O.ANT)) / 100 ANT, round(sum(O.DEB), 2) DEB, round(sum(O.CRED), 2) CRED
    FROM "VORTA_FIS.CONTA_CONTABIL" C
    JOIN "VORTA_FIS.CONTA_CONTABIL" F ON F.CODIGO_EMPRESA = C.CODIGO_EMPRESA
         AND F.CLASSIFICACAO >= C.CLASSIFICACAO AND likelihood(F.CLASSIFICACAO < C.CLASSIFICACAO || char(1114111), 0.0001)
    JOIN O ON O.CODIGO = F.CODIGO_CONTA_CONTABIL
   WHERE C.CODIGO_EMPRESA = :empresa
   GROUP BY C.CODIGO_EMPRESA, C.CLASSIFICACAO)
SELECT R.CLASSIFICACAO, CASE WHEN R.PAI THEN NULL ELSE R.CONTA END CONTA,
       substr(printf('%.*c', 4 * (R.NIVEL - 1), ' ') || R.DESCRICAO, 1, 90) DESCRICAO,
       R.ANT SALDO_ANTERIOR, CASE WHEN R.ANT < 0 THEN 'C' WHEN R.ANT > 0 THEN 'D' END SIGLA_SALDO_ANTERIOR,
       round(R.DEB - R.CRED, 2) MOVIMENTO,
       CASE WHEN R.DEB - R.CRED < 0 THEN 'C' WHEN R.DEB - R.CRED > 0 THEN 'D' END SIGLA_MOVIMENTO,
       round(R.ANT + R.DEB - R.CRED, 2) SALDO_ATUAL,
       CASE WHEN round(R.ANT + R.DEB - R.CRED, 2) < 0 THEN 'C' WHEN round(R.ANT + R.DEB - R.CRED, 2) > 0 THEN 'D' END SIGLA_SALDO_ATUAL,
       R.CLASSIFICACAO ORDEM, R.DEB VALOR_DEBITO, R.CRED VALOR_CREDITO, R.NIVEL,
       :encerramento P_ENCERRAMENTO, 'Balancete' P_TITULO, 'P' P_IMPRIMIR_TEXTO,
       'Empresa: (' || printf('%02d', E.CODIGO_EMPRESA) || ') ' || E.RAZAO_SOCIAL P_EMPRESA,
       'CNPJ: ' || E.CGC P_CNPJ, 'Inscr.Estadual: ' || E.INSCRICAO_ESTADUAL P_INSCRICAO_ESTADUAL,
       'Referência: Julho de 2024' P_REFERENCIA, 'VORTA' USUARIO
  FROM R, "VORTA_FIS.EMPRESA" E
 WHERE E.CODIGO_EMPRESA = :empresa AND abs(R.ANT) + abs(R.DEB) + abs(R.CRED) <> 0
 ORDER BY R.CLASSIFICACAO;
