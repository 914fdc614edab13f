/*
 * Builds the Oracle statements of the trial balance as text; nothing is run here and no state is
 * kept. Most come as lists of lines with named placeholders for the caller to bind, while a few
 * have values written into them. The branch statements turn a company into its branches and their
 * ids, and Relatorio then reads the chosen ids from VORTA.CLAUSULA_IN, which must be filled
 * beforehand. The head office has no branch id of its own: it counts as 0 in that table, and as 1
 * wherever branch ids are raised by one.
 */
#include "sql/BalanceteSql.h"

namespace balancete_sql {

// Lists the permitted companies that are not an ordinary branch (COLIGADA = 0) of another company.
// The <> test in the subquery keeps a company registered as its own branch on the list, and also
// drops rows with a NULL branch company, which would make NOT IN reject every company. A CGC of 14
// characters is punctuated, so 11222333000144 shows as 11.222.333/0001-44; other lengths show as
// stored.
QStringList Empresa()
{
    return {
        QStringLiteral("SELECT /*PRG # 8364*/ * FROM ("),
        QStringLiteral("  SELECT CODIGO_EMPRESA,"),
        QStringLiteral("         RAZAO_SOCIAL,"),
        QStringLiteral("         '('||to_char(codigo_empresa,'09')||') '||razao_social EMPRESA,"),
        QStringLiteral("         DECODE(LENGTH(CGC), 14, SUBSTR(CGC,1,2)||'.'||SUBSTR(CGC,3,3)||'.'||SUBSTR(CGC,6,3)||'/'"
                       "||SUBSTR(CGC,9,4)||'-'||SUBSTR(CGC,13,2), CGC) CGC,"),
        QStringLiteral("         INSCRICAO_ESTADUAL"),
        QStringLiteral("    FROM VORTA_FIS.EMPRESA"),
        QStringLiteral("   WHERE CODIGO_EMPRESA NOT IN(SELECT CODIGO_EMPRESA_FILIAL FROM VORTA_FIS.FILIAL WHERE "
                       "CODIGO_EMPRESA <> CODIGO_EMPRESA_FILIAL AND COLIGADA = 0)"),
        QStringLiteral("   ORDER BY RAZAO_SOCIAL"),
        QStringLiteral(")"),
        QStringLiteral("WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM VORTA.EMPRESAS_PERMITIDAS)"),
    };
}

// Both ends of the period count, so the first and last day of a fiscal year find its row; a date
// outside every configured year finds none. GravaUltimaPagina writes back under the same
// condition, so keep the two alike.
QStringList Impressao()
{
    return {
        QStringLiteral("SELECT /*PRG # 8364*/ * FROM("),
        QStringLiteral("  SELECT NUMERO_LIVRO, ULTIMA_PAGINA, CODIGO_EMPRESA, CONTADOR_NOME, CONTADOR_CRC, DIRETOR_NOME, DIRETOR_CPF"),
        QStringLiteral("    FROM VORTA_FIS.CONFIGURACAO_EXERCICIO CE"),
        QStringLiteral("   WHERE CE.CODIGO_EMPRESA = :EMPRESA"),
        QStringLiteral("     AND :DATA BETWEEN CE.DATA_INICIO AND CE.DATA_FINAL"),
        QStringLiteral(")"),
    };
}

// Joins three sets: the company's own entries as an affiliated branch, its ordinary branches, and
// a fixed row for the head office. Only active default branches are taken. Ids are raised by one
// to leave 1 for the head office, so ID_FILIAL 7 comes out as 8; Relatorio passes ids to
// SALDO_ANTERIOR in the same way. UNION also removes duplicate rows.
QStringList Filial()
{
    // Both branch halves share these pieces because UNION matches columns by position. A column
    // added here needs a value in the <Matriz> row too, which now supplies five.
    const QString columns = QStringLiteral(
        "F.ID_FILIAL + 1 ID_FILIAL, F.CODIGO_EMPRESA, F.CODIGO_EMPRESA_FILIAL, F.CODIGO_FILIAL,");
    const QString name = QStringLiteral("       '('||TO_CHAR(F.CODIGO_FILIAL,'09')||') '||E.RAZAO_SOCIAL RAZAO_SOCIAL");
    const QString from = QStringLiteral("  FROM VORTA_FIS.FILIAL F, VORTA_FIS.EMPRESA E");
    const QString join = QStringLiteral(" WHERE F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA");
    return {
        QStringLiteral("SELECT /*PRG # 8364*/ ") + columns, name, from, join,
        QStringLiteral("   AND F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA"),
        QStringLiteral("   AND F.PADRAO = 1"),
        QStringLiteral("   AND F.ATIVO = 1"),
        QStringLiteral("   AND F.COLIGADA = 1"),
        QStringLiteral("UNION"),
        QStringLiteral("SELECT ") + columns, name, from, join,
        QStringLiteral("   AND F.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        QStringLiteral("   AND F.PADRAO = 1"),
        QStringLiteral("   AND F.ATIVO = 1"),
        QStringLiteral("   AND F.COLIGADA = 0"),
        QStringLiteral("UNION"),
        QStringLiteral("SELECT (1),(1),(1),(0), '<Matriz>' FROM DUAL"),
        QStringLiteral("ORDER BY CODIGO_FILIAL"),
    };
}

// Finds the id behind a branch code. Unlike in Filial the id is not raised, which is the form the
// key set of Relatorio compares with ID_FILIAL. Code 0 gives id 0 for the head office; an unknown
// or inactive branch gives no row. Code 3 is labelled "3-" and the company name.
QStringList Id()
{
    return {
        QStringLiteral("select /*PRG # 8364*/ f.id_filial, f.codigo_filial || '-' || e.razao_social razao_filial"),
        QStringLiteral("  from vorta_fis.filial f, vorta_fis.empresa e"),
        QStringLiteral(" where f.codigo_empresa_filial = e.codigo_empresa"),
        QStringLiteral("   and f.codigo_empresa = :codigo_empresa"),
        QStringLiteral("   and f.codigo_filial = :codigo_filial"),
        QStringLiteral("   and f.ativo = 1"),
        QStringLiteral("union all"),
        QStringLiteral("select 0, '< Matriz >' from dual where :codigo_filial = 0"),
    };
}

// The package decides the answer; trim only strips the blanks around it. Oracle holds empty text
// as NULL, so an answer of blanks alone arrives as NULL.
QStringList Liberacao()
{
    return {QStringLiteral("SELECT/*PRG # 8364*/ trim(vorta_fis.pkg_contabilizacao.verifica_liberacao(:codigo_empresa, "
                           ":data_inicial)) datas FROM dual")};
}

// One row per account of the head company's chart: the account (C) sums itself and every account
// below it (F), within the classification filter. An account is listed once whatever the activity
// flags of the accounts it sums; without the hiding rule it is listed when it is active and sums at
// least one active account, and in any case when it has amounts.
QStringList Relatorio()
{
    // Adds absolute values so that opposite amounts cannot hide an account: debit 100 and credit
    // 100 give movement 0 but 200 here, and the account is listed. Branch and head office balances
    // are netted first, so -50 and 50 count as nothing. With :P_SEM_MOVIMENTO = 'S' this test
    // alone decides; with 'N' it is the alternative to the active flags. Another value lists no
    // account.
    const QString amounts = QStringLiteral(
        "ABS(SALDO_ANTERIOR_FILIAL + SALDO_ANTERIOR_MATRIZ) + ABS(VALOR_DEBITO) + ABS(VALOR_CREDITO) <> 0");
    // The chosen branch ids, stored under key 1, with 0 for the head office. Rows with a NULL
    // ID_FILIAL are read as 0 and so belong to the head office. When the set is empty all amounts
    // come out as zero.
    const QString keySet = QStringLiteral("(SELECT NUMERO FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1)");
    // S takes its month from SALDO_CONTA when :P_ENCERRAMENTO is 'N', or from the entries, less
    // those of ORIGEM 9, when it is 'S'. It must give at most one row per account, since a second
    // would add the opening balance twice. The outer join keeps accounts without movement. Debit
    // is positive: opening -300 (C), debit 100 and credit 50 give movement 50 (D) and closing -250
    // (C). The classification filter acts on F, so with '11' account '1' still appears but sums
    // only what lies under '11'. An empty :P_NIVEL admits every level.
    return {
        QStringLiteral("SELECT /*PRG # 8364*/ P.*"),
        QStringLiteral("  FROM (SELECT CLASSIFICACAO,"),
        QStringLiteral("               CONTA,"),
        QStringLiteral("               DESCRICAO,"),
        QStringLiteral("               SALDO_ANTERIOR_FILIAL + SALDO_ANTERIOR_MATRIZ SALDO_ANTERIOR,"),
        QStringLiteral("               CASE WHEN SALDO_ANTERIOR_FILIAL + SALDO_ANTERIOR_MATRIZ < 0 THEN 'C'"),
        QStringLiteral("                    WHEN SALDO_ANTERIOR_FILIAL + SALDO_ANTERIOR_MATRIZ > 0 THEN 'D'"),
        QStringLiteral("                    ELSE '' END SIGLA_SALDO_ANTERIOR,"),
        QStringLiteral("               MOVIMENTO,"),
        QStringLiteral("               CASE WHEN MOVIMENTO < 0 THEN 'C' WHEN MOVIMENTO > 0 THEN 'D' ELSE '' END SIGLA_MOVIMENTO,"),
        QStringLiteral("               SALDO_ANTERIOR_FILIAL + SALDO_ANTERIOR_MATRIZ + MOVIMENTO SALDO_ATUAL,"),
        QStringLiteral("               CASE WHEN SALDO_ANTERIOR_FILIAL + SALDO_ANTERIOR_MATRIZ + MOVIMENTO < 0 THEN 'C'"),
        QStringLiteral("                    WHEN SALDO_ANTERIOR_FILIAL + SALDO_ANTERIOR_MATRIZ + MOVIMENTO > 0 THEN 'D'"),
        QStringLiteral("                    ELSE '' END SIGLA_SALDO_ATUAL,"),
        QStringLiteral("               DECODE(:P_ORDEM, 'C', CLASSIFICACAO,"),
        QStringLiteral("                      CASE WHEN CONTA <> 0 AND VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL(CLASSIFICACAO) >= 5"),
        QStringLiteral("                           THEN SUBSTR(CLASSIFICACAO, 1, (VORTA_FIS.PKG_CONTA_CONTABIL.CLASSIFICACAO("
                       "CLASSIFICACAO)))||TRIM(DESCRICAO)"),
        QStringLiteral("                           ELSE CLASSIFICACAO END) ORDEM,"),
        QStringLiteral("               VALOR_DEBITO,"),
        QStringLiteral("               VALOR_CREDITO,"),
        QStringLiteral("               VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL(CLASSIFICACAO) NIVEL,"),
        QStringLiteral("               :P_ENCERRAMENTO P_ENCERRAMENTO,"),
        QStringLiteral("               :P_TITULO P_TITULO,"),
        QStringLiteral("               :P_IMPRIMIR_TEXTO P_IMPRIMIR_TEXTO,"),
        QStringLiteral("               (SELECT 'Empresa: '||'('||TO_CHAR(EM.CODIGO_EMPRESA,'09')||') '||EM.RAZAO_SOCIAL"),
        QStringLiteral("                  FROM VORTA_FIS.EMPRESA EM"),
        QStringLiteral("                 WHERE EM.CODIGO_EMPRESA = :P_CODIGO_EMPRESA) P_EMPRESA,"),
        QStringLiteral("               (SELECT 'CNPJ: '||EM.CGC"),
        QStringLiteral("                  FROM VORTA_FIS.EMPRESA EM"),
        QStringLiteral("                 WHERE EM.CODIGO_EMPRESA = :P_CODIGO_EMPRESA) P_CNPJ,"),
        QStringLiteral("               (SELECT 'Inscr.Estadual: '||EM.INSCRICAO_ESTADUAL"),
        QStringLiteral("                  FROM VORTA_FIS.EMPRESA EM"),
        QStringLiteral("                 WHERE EM.CODIGO_EMPRESA = :P_CODIGO_EMPRESA) P_INSCRICAO_ESTADUAL,"),
        QStringLiteral("               :P_REFERENCIA P_REFERENCIA,"),
        QStringLiteral("               TRIM(USER) USUARIO"),
        QStringLiteral("          FROM (SELECT C.CLASSIFICACAO,"),
        QStringLiteral("                       SUBSTR(RPAD(' ', (4*(VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL(C.CLASSIFICACAO)-1)))"
                       "||C.DESCRICAO,1,90) DESCRICAO,"),
        QStringLiteral("                       DECODE(VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL),0,C.CONTA) CONTA,"),
        QStringLiteral("                       NVL(SUM((SELECT SUM(VORTA_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR(F.CODIGO_CONTA_CONTABIL, "
                       ":P_DATA_INICIAL, I.ID_FILIAL + 1, NULL, NULL, NULL))"),
        QStringLiteral("                                  FROM VORTA_FIS.FILIAL I"),
        QStringLiteral("                                 WHERE I.ID_FILIAL IN ") + keySet + QStringLiteral(")),0) SALDO_ANTERIOR_FILIAL,"),
        QStringLiteral("                       NVL(SUM((SELECT VORTA_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR(F.CODIGO_CONTA_CONTABIL, "
                       ":P_DATA_INICIAL, 1, NULL, NULL, NULL)"),
        QStringLiteral("                                  FROM DUAL"),
        QStringLiteral("                                 WHERE 0 IN ") + keySet + QStringLiteral(")),0) SALDO_ANTERIOR_MATRIZ,"),
        QStringLiteral("                       NVL(SUM(S.VALOR_DEBITO),0) VALOR_DEBITO,"),
        QStringLiteral("                       NVL(SUM(S.VALOR_CREDITO),0) VALOR_CREDITO,"),
        QStringLiteral("                       NVL(SUM(S.MOVIMENTO),0) MOVIMENTO,"),
        QStringLiteral("                       MAX(NVL(F.ATIVA,0)) CONTA_ATIVA_F,"),
        QStringLiteral("                       NVL(C.ATIVA,0) CONTA_ATIVA_C"),
        QStringLiteral("                  FROM (SELECT S.CODIGO_CONTA_CONTABIL,"),
        QStringLiteral("                               SUM(S.TOTAL_DEBITO) VALOR_DEBITO,"),
        QStringLiteral("                               SUM(S.TOTAL_CREDITO) VALOR_CREDITO,"),
        QStringLiteral("                               SUM(S.TOTAL_DEBITO - S.TOTAL_CREDITO) MOVIMENTO"),
        QStringLiteral("                          FROM VORTA_FIS.SALDO_CONTA S"),
        QStringLiteral("                         WHERE S.DATA BETWEEN :P_DATA_INICIAL AND LAST_DAY(:P_DATA_INICIAL)"),
        QStringLiteral("                           AND NVL(S.ID_FILIAL,0) IN ") + keySet,
        QStringLiteral("                           AND    :P_ENCERRAMENTO = 'N'"),
        QStringLiteral("                         GROUP BY S.CODIGO_CONTA_CONTABIL"),
        QStringLiteral("                        UNION ALL"),
        QStringLiteral("                        SELECT I.CODIGO_CONTA_CONTABIL,"),
        QStringLiteral("                               SUM(DECODE(I.TIPO,'D',I.VALOR,0)) VALOR_DEBITO,"),
        QStringLiteral("                               SUM(DECODE(I.TIPO,'C',I.VALOR,0)) VALOR_CREDITO,"),
        QStringLiteral("                               SUM(DECODE(I.TIPO,'D',I.VALOR,0)) - SUM(DECODE(I.TIPO,'C',I.VALOR,0)) MOVIMENTO"),
        QStringLiteral("                          FROM VORTA_FIS.LANCAMENTO_CONTABIL L,"),
        QStringLiteral("                               VORTA_FIS.ITEM_LANCAMENTO_CONTABIL I"),
        QStringLiteral("                         WHERE L.ID_LANCAMENTO_CONTABIL = I.ID_LANCAMENTO_CONTABIL"),
        QStringLiteral("                           AND L.DATA BETWEEN :P_DATA_INICIAL AND LAST_DAY(:P_DATA_INICIAL)"),
        QStringLiteral("                           AND NVL(I.ID_FILIAL,0) IN ") + keySet,
        QStringLiteral("                           AND L.ORIGEM <> 9"),
        QStringLiteral("                           AND :P_ENCERRAMENTO = 'S'"),
        QStringLiteral("                         GROUP BY I.CODIGO_CONTA_CONTABIL) S,"),
        QStringLiteral("                       VORTA_FIS.CONTA_CONTABIL C,"),
        QStringLiteral("                       VORTA_FIS.CONTA_CONTABIL F"),
        QStringLiteral("                 WHERE C.CODIGO_EMPRESA = :P_CODIGO_EMPRESA_MATRIZ"),
        QStringLiteral("                   AND VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL(C.CLASSIFICACAO) <= TO_NUMBER(DECODE(:P_NIVEL, NULL, "
                       "VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL(C.CLASSIFICACAO), :P_NIVEL))"),
        QStringLiteral("                   AND F.CODIGO_EMPRESA = C.CODIGO_EMPRESA"),
        QStringLiteral("                   AND F.CLASSIFICACAO LIKE C.CLASSIFICACAO||'%'"),
        QStringLiteral("                   AND S.CODIGO_CONTA_CONTABIL(+) = F.CODIGO_CONTA_CONTABIL"),
        QStringLiteral("                   AND F.CLASSIFICACAO like :CLASSIFICACAO || '%'"),
        QStringLiteral("                 GROUP BY C.CLASSIFICACAO, C.DESCRICAO, C.CONTA, C.CODIGO_CONTA_CONTABIL, NVL(C.ATIVA,0))"),
        QStringLiteral("         WHERE (:P_SEM_MOVIMENTO = 'S'"),
        QStringLiteral("                AND ") + amounts + QStringLiteral(")"),
        QStringLiteral("            OR (:P_SEM_MOVIMENTO = 'N'"),
        QStringLiteral("                AND ((CONTA_ATIVA_F = 1 AND CONTA_ATIVA_C = 1)"),
        QStringLiteral("                     OR ") + amounts + QStringLiteral("))"),
        QStringLiteral("         ORDER BY ORDEM) P"),
    };
}

// If company 5 is an ordinary branch of 2, the halves give 2 and 5, and 2 is wanted. Keep the
// branch half first, as rownum = 1 takes the first row to arrive. An affiliated company fails the
// coligada = 0 test and keeps its own code.
QStringList EmpresaDoFormulario()
{
    // Ten lines padded to one width, as the window always built it.
    const QStringList lines = {
        QStringLiteral(" select codigo_empresa from ( "),
        QStringLiteral("   select codigo_empresa "),
        QStringLiteral("     from vorta_fis.filial "),
        QStringLiteral("    where codigo_empresa_filial = :codigo_empresa "),
        QStringLiteral("      and coligada = 0 "),
        QStringLiteral("   union all "),
        QStringLiteral("   select codigo_empresa "),
        QStringLiteral("     from vorta_fis.empresa "),
        QStringLiteral("    where codigo_empresa = :codigo_empresa "),
        QStringLiteral(" ) where rownum = 1 "),
    };
    QStringList padded;
    // The longest line already has 50 characters and leftJustified does not cut, so a longer line
    // would stay whole but break the common width. The extra blanks mean nothing to the SQL.
    for (const QString& line : lines)
        padded << line.leftJustified(50);
    return padded;
}

// The answer is whether a row comes at all; the selected 1 carries no information, and a company
// outside any group gives an empty result.
QStringList Coligada()
{
    return {
        QStringLiteral(" Select /*PRG # 8364*/ 1 from vorta_fis.filial "),
        QStringLiteral("  where codigo_empresa_filial = :codigo_empresa "),
        QStringLiteral("    and coligada = 1 "),
    };
}

// COUNT without grouping returns a row even when nothing matches, so a company without branches
// gives 1, and one with three active branches gives 4. COLIGADA is not tested, so ordinary and
// affiliated branches both count.
QStringList QuantidadeFiliais()
{
    return {
        QStringLiteral("SELECT /*PRG # 8364*/ COUNT(*) + 1 QTDE FROM VORTA_FIS.FILIAL "),
        QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        QStringLiteral("   AND ATIVO = 1 "),
    };
}

// The code becomes part of the SQL in both places marked %1, so it must be the text of a number;
// an empty text would leave DECODE without its first argument. "0" compares the column with itself
// and so lists the ordinary branches of every company. The quoted aliases must be spelled the same
// in both halves and in ORDER BY.
QString PesquisaFiliais(const QString& codigoEmpresa)
{
    return QStringLiteral("SELECT /*PRG # 8364*/ * FROM(\n"
                          "SELECT F.CODIGO_FILIAL \"Código\", E.RAZAO_SOCIAL \"Razão Social\"\n"
                          "  FROM VORTA_FIS.FILIAL F, VORTA_FIS.EMPRESA E\n"
                          " WHERE F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA\n"
                          "   AND F.CODIGO_EMPRESA = DECODE(%1,0,F.CODIGO_EMPRESA,%1)\n"
                          "   AND F.ATIVO = 1\n"
                          "   AND F.COLIGADA = 0\n"
                          "UNION ALL\n"
                          "SELECT (0) \"Código\", '<Matriz>' \"Razão Social\" FROM DUAL\n"
                          ") ORDER BY \"Código\"")
        .arg(codigoEmpresa);
}

// Month 3 of 2024 becomes '01/3/2024' and gives "Março"; day 1 is used because every month has it.
// The language is named in the call, so the session's setting does not matter. Oracle pads the
// 'month' format with blanks, so MES may end in some. A month outside 1 to 12 makes to_date fail.
QString NomeMes(int mes, int ano)
{
    return QStringLiteral("select /*PRG # 8364*/ initcap(to_char(to_date('01/%1/%2','dd/mm/yyyy'), 'month', "
                          "'nls_date_language=Portuguese')) mes from dual")
        .arg(mes)
        .arg(ano);
}

// The page is written into the text, while :EMPRESA and :DATA remain to be bound. If no fiscal
// year contains the date, the UPDATE succeeds without changing a row.
QStringList GravaUltimaPagina(qint64 ultimaPagina)
{
    return {
        QStringLiteral("UPDATE VORTA_FIS.CONFIGURACAO_EXERCICIO"),
        QStringLiteral("   SET ULTIMA_PAGINA = %1").arg(ultimaPagina),
        QStringLiteral(" WHERE CODIGO_EMPRESA = :EMPRESA"),
        QStringLiteral("   AND :DATA BETWEEN DATA_INICIO AND DATA_FINAL"),
    };
}

} // namespace balancete_sql
