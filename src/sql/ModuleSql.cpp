/*
 * Supplies the statements shared across the module as lists of lines: session set-up, company
 * data, the key lists in VORTA.CLAUSULA_IN and the record of inconsistencies. The functions only
 * build text and keep no state.
 */
#include "sql/ModuleSql.h"

namespace module_sql {

QStringList NomeEmpresa()
{
    return {QStringLiteral("select RAZAO_SOCIAL NOME from VORTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")};
}

QStringList LogotipoEmpresa()
{
    return {
        QStringLiteral("SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA"),
        QStringLiteral(" WHERE CODIGO_EMPRESA = VORTA.PKG_VORTA.GET_EMPRESA"),
    };
}

QStringList EmpresaAtual() { return {QStringLiteral("select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual")}; }

QStringList DataHoraServidor() { return {QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")}; }

// Run this before GravaClausulaIn for the same key: rows left from an earlier choice would
// otherwise widen the set that Relatorio reads.
QStringList LimpaClausulaIn() { return {QStringLiteral("DELETE VORTA.CLAUSULA_IN WHERE CHAVE = :Chave")}; }

// The column text must bring its own closing parenthesis: "NUMERO ) " completes "( CHAVE , NUMERO
// )". One row is added per execution.
QStringList GravaClausulaIn(const QString& coluna)
{
    return {
        QStringLiteral("INSERT INTO VORTA.CLAUSULA_IN ( CHAVE , "),
        coluna,
        QStringLiteral("VALUES ( :CHAVE , :DADOS )"),
    };
}

// Unlike EmpresaDoFormulario this does not test coligada, so an affiliated company also resolves
// to its owner.
QStringList EmpresaMatriz()
{
    return {
        QStringLiteral(" select codigo_empresa from ( "),
        QStringLiteral("select codigo_empresa"),
        QStringLiteral("from vorta_fis.filial"),
        QStringLiteral("where codigo_empresa_filial = :codigo_empresa"),
        QStringLiteral("union all"),
        QStringLiteral("select codigo_empresa"),
        QStringLiteral("from vorta_fis.empresa"),
        QStringLiteral("where codigo_empresa = :codigo_empresa"),
        QStringLiteral(" ) where rownum = 1 "),
    };
}

// In Oracle's LIKE the asterisks are plain characters and only % is a wildcard.
// ApagaParametrosSessao uses the same pattern, so it deletes what this reads.
QStringList LeParametrosSessao()
{
    return {QStringLiteral("select * from vorta.vorta_session where name like '*BDE*%' order by n_value")};
}

QStringList ApagaParametrosSessao() { return {QStringLiteral("delete vorta.vorta_session where name like '*BDE*%'")}; }

QStringList DefinePapel(const QString& senhaPapel)
{
    return {QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ") + senhaPapel};
}

QStringList DefineNls() { return {QStringLiteral("BEGIN VORTA.SET_NLS_PARAMETERS; END;")}; }

QStringList DefineEmpresa() { return {QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;")}; }

QStringList MensagemErro() { return {QStringLiteral("select vorta.pkg_erro.mensagem_erro(:1) mensagem from dual")}; }

// The pieces join into one line, so the leading blanks are what separate BEGIN from the call.
QStringList GravaInconsistencia()
{
    return {QStringLiteral("BEGIN") + QStringLiteral("  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;")
            + QStringLiteral("END;")};
}

QStringList ZeraInconsistencia()
{
    return {QStringLiteral("BEGIN") + QStringLiteral("  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;")
            + QStringLiteral("  DELETE VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;")};
}

QStringList Inconsistencias()
{
    return {
        QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao"),
        QStringLiteral("from vorta_fis.inconsistencia_contabilizacao i"),
        QStringLiteral("order by i.data, i.especie"),
    };
}

} // namespace module_sql
