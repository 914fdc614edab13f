/*
 * Installs the accounting database's PL/pgSQL and SQL functions, and offers two of them also as
 * plain expressions to be written straight into statements. CreatePgRoutines fills the
 * placeholders of one large script and runs it, then runs a second script whose error sentences
 * come from tables shared with the other engine. RegisterPgInlineRoutines needs no session: it
 * puts templates into the process-wide application hooks. Both build the balance and the
 * sub-account test from the same two body constants, so a call that is written in and a call to
 * the stored function give the same answer as long as the database was built from the current
 * constants.
 */
#include "server/postgres/PgRoutines.h"

#include "server/ErrorMessages.h"
#include "server/postgres/PgSchema.h"

#include "db/Identifiers.h"
#include "db/postgres/Application.h"
#include "db/postgres/PgSession.h"

#include <QStringList>

namespace server::postgres {

using db::SqlString;

namespace {

// The balance before the day, debit positive: the running balance of the last day before it
// (selector 1 is the head office, k > 1 branch k - 1), with what this transaction has posted
// and not yet carried into the running balances. A trial balance calls it once per account,
// branch and ancestor: as a function each call plans and starts its two queries anew (14 us),
// written into the statement it is one index seek, which the planner may also cache per account.
// It reads its arguments by the names conta, data and seletor.
const char* const kSaldoAnterior = R"SQL(CASE WHEN conta IS NULL OR data IS NULL OR seletor IS NULL
       OR conta <> trunc(conta) OR seletor <> trunc(seletor) THEN NULL
     WHEN seletor < 1 THEN 0::numeric
     ELSE trim_scale((coalesce((SELECT a."SALDO_CENTAVOS" FROM "VORTA_FIS"."SALDO_CONTA_ACUMULADO" a
                                 WHERE a."CODIGO_CONTA_CONTABIL" = conta AND a."ID_FILIAL" = seletor - 1
                                   AND a."DIA" < $JULIAN(data)
                                 ORDER BY a."DIA" DESC LIMIT 1), 0)
                      + coalesce((SELECT sum(p."CENTAVOS") FROM "VORTA_FIS"."SALDO_CONTA_PENDENTE" p
                                   WHERE p."CODIGO_CONTA_CONTABIL" = conta AND p."ID_FILIAL" = seletor - 1
                                     AND p."DIA" < $JULIAN(data)), 0))::numeric / 100) END)SQL";

// Completes the balance expression, whose names conta, data and seletor stay free: the stored
// function binds them as parameters, the inlined form as columns of a sub-query. Amounts are added
// in cents and divided last. With 150000 in the latest running balance and -2550 pending, the sum
// 147450 becomes 1474.5 once trim_scale drops the zero. A missing running balance or pending sum
// counts as 0, a null or fractional account or selector gives NULL, and a selector below 1 gives
// 0. Only days strictly before the date count.
QString SaldoAnteriorBody()
{
    // The token includes its argument and occurs twice, for the running balance and for the
    // pending rows. Both must be compared with the same day expression, or a posting of the
    // boundary day would count on one side and not on the other.
    return QString::fromLatin1(kSaldoAnterior).replace(QStringLiteral("$JULIAN(data)"), PgJulianDay(QStringLiteral("data")));
}

// Whether the account has sub-accounts: a sub-account's classification is the parent's followed
// by "." and more, so it sorts after "parent." and before "parent/" ('/' follows '.'; the column
// compares bytes). The account is found by its key first: under EXISTS the planner would reach
// it by scanning the chart, since it costs a join for its first row. A trial balance asks it of
// every account: as a function each call starts its queries anew (8 us), written into the
// statement it is two index seeks. It reads its argument by the name conta.
const char* const kPossuiFilhos = R"SQL(CASE WHEN conta IS NULL OR conta <> trunc(conta) THEN NULL
     WHEN (SELECT EXISTS (SELECT 1 FROM "VORTA_FIS"."CONTA_CONTABIL" f
                           WHERE f."CODIGO_EMPRESA" = p."CODIGO_EMPRESA"
                             AND f."CLASSIFICACAO" > p."CLASSIFICACAO" || '.' AND f."CLASSIFICACAO" < p."CLASSIFICACAO" || '/')
             FROM "VORTA_FIS"."CONTA_CONTABIL" p WHERE p."CODIGO_CONTA_CONTABIL" = conta) THEN 1::numeric
     ELSE 0::numeric END)SQL";

// A function's source as the server keeps it.
QString Source(const QString& body) { return QStringLiteral(" SELECT %1 ").arg(body); }

const char* const kRoutines = R"SQL(
-- PKG_VORTA: the session's current company.
CREATE OR REPLACE FUNCTION "VORTA"."PKG_VORTA.GET_EMPRESA"() RETURNS numeric
LANGUAGE sql STABLE AS $f$ SELECT nullif(current_setting('vorta.pkg_vorta_empresa', true), '')::numeric $f$;

CREATE OR REPLACE FUNCTION "VORTA"."PKG_VORTA.SET_EMPRESA"(empresa numeric) RETURNS void
LANGUAGE plpgsql AS $f$
BEGIN
  PERFORM set_config('vorta.pkg_vorta_empresa', coalesce(trim_scale(empresa)::text, ''), false);
END $f$;

CREATE OR REPLACE FUNCTION "VORTA"."SET_NLS_PARAMETERS"() RETURNS void
LANGUAGE plpgsql AS $f$
BEGIN
  PERFORM set_config('vorta.nls_date_format', 'DD/MM/YYYY', false);
  PERFORM set_config('vorta.nls_numeric_characters', ',.', false);
  PERFORM set_config('vorta.nls_date_language', 'PORTUGUESE', false);
END $f$;

-- PKG_CONTA_CONTABIL
-- The groups of characters between dots. No sub-query, so that the planner puts the expression
-- itself in the statements that call it (once per account and ancestor in a trial balance).
CREATE OR REPLACE FUNCTION "VORTA_FIS"."PKG_CONTA_CONTABIL.NIVEL"(classificacao text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
  SELECT CASE WHEN classificacao IS NULL OR classificacao = '' THEN NULL
              ELSE cardinality(array_remove(string_to_array(classificacao, '.'), ''))::numeric END
$f$;

CREATE OR REPLACE FUNCTION "VORTA_FIS"."PKG_CONTA_CONTABIL.CLASSIFICACAO"(classificacao text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
  SELECT CASE WHEN classificacao IS NULL OR classificacao = '' THEN NULL
              WHEN array_length(string_to_array(classificacao, '.'), 1) >= 5
                THEN length(array_to_string((string_to_array(classificacao, '.'))[1:4], '.'))::numeric
              ELSE length(classificacao)::numeric END
$f$;

-- Whether the account has sub-accounts (kPossuiFilhos), which the statements that call it also
-- take in.
CREATE OR REPLACE FUNCTION "VORTA_FIS"."PKG_CONTA_CONTABIL.POSSUI_FILHOS"(conta numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $f$$POSSUI_FILHOS$f$;

-- The balance before the day: SALDO_ANTERIOR's body (kSaldoAnterior), which the statements
-- that call it also take in.
CREATE OR REPLACE FUNCTION "VORTA_FIS"."PKG_CONTA_CONTABIL.SALDO_ANTERIOR"(
    conta numeric, data timestamp, seletor numeric, a4 text DEFAULT NULL, a5 text DEFAULT NULL, a6 text DEFAULT NULL)
RETURNS numeric LANGUAGE sql STABLE AS $f$$SALDO_ANTERIOR$f$;

-- PKG_CONTABILIZACAO
CREATE OR REPLACE FUNCTION "VORTA_FIS"."PKG_CONTABILIZACAO.VERIFICA_LIBERACAO"(empresa numeric, data timestamp) RETURNS text
LANGUAGE sql STABLE AS $f$
  SELECT CASE WHEN empresa IS NULL OR data IS NULL THEN NULL ELSE
    (SELECT nullif(string_agg(to_char(d.dia, 'DD/MM/YYYY'), ', ' ORDER BY d.dia), '')
       FROM (SELECT DISTINCT date_trunc('day', l."DATA") dia FROM "VORTA_FIS"."LIBERACAO_FECHAMENTO" l
              WHERE l."CODIGO_EMPRESA" = empresa AND l."REPROCESSADO" = 0
                AND l."DATA" >= date_trunc('month', data) AND l."DATA" < date_trunc('month', data) + interval '1 month') d)
  END
$f$;

-- Money as the messages write it: 1.234,56
CREATE OR REPLACE FUNCTION "VORTA_FIS".valor_brasil(centavos bigint) RETURNS text
LANGUAGE sql IMMUTABLE AS $f$
  SELECT translate(to_char(centavos::numeric / 100, 'FM999,999,999,999,999,990.00'), ',.', '.,')
$f$;

-- What keeps an entry from being posted, one row per reason in the order they are found.
CREATE OR REPLACE FUNCTION "VORTA_FIS".inconsistencias_lancamento(id numeric)
RETURNS TABLE (empresa numeric, data timestamp, chave numeric, especie text, documento text, descricao text)
LANGUAGE plpgsql STABLE AS $f$
DECLARE
  e record;
  it record;
  cabeca numeric;
  n integer := 0;
  debitos bigint := 0;
  creditos bigint := 0;
  motivos text[] := '{}';
BEGIN
  SELECT l."CODIGO_EMPRESA", l."DATA", l."ESPECIE", l."DOCUMENTO" INTO e
    FROM "VORTA_FIS"."LANCAMENTO_CONTABIL" l WHERE l."ID_LANCAMENTO_CONTABIL" = id;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  SELECT f."CODIGO_EMPRESA" INTO cabeca FROM "VORTA_FIS"."FILIAL" f
   WHERE f."CODIGO_EMPRESA_FILIAL" = e."CODIGO_EMPRESA" ORDER BY f."ID_FILIAL" LIMIT 1;
  IF cabeca IS NULL THEN
    SELECT c."CODIGO_EMPRESA" INTO cabeca FROM "VORTA_FIS"."EMPRESA" c WHERE c."CODIGO_EMPRESA" = e."CODIGO_EMPRESA";
  END IF;
  IF cabeca IS NULL THEN
    motivos := motivos || format('Empresa %s não cadastrada.', e."CODIGO_EMPRESA");
  END IF;
  FOR it IN
    SELECT i."CODIGO_CONTA_CONTABIL" conta, i."ID_FILIAL" filial, i."TIPO" tipo, (i."VALOR" * 100)::bigint centavos,
           c."CODIGO_EMPRESA" plano, c."ATIVA" ativa, c."CLASSIFICACAO" classificacao,
           EXISTS (SELECT 1 FROM "VORTA_FIS"."CONTA_CONTABIL" f WHERE f."CODIGO_EMPRESA" = c."CODIGO_EMPRESA"
                     AND f."CLASSIFICACAO" > c."CLASSIFICACAO" || '.' AND f."CLASSIFICACAO" < c."CLASSIFICACAO" || '/') sintetica,
           (SELECT b."ATIVO" FROM "VORTA_FIS"."FILIAL" b WHERE b."ID_FILIAL" = i."ID_FILIAL") filial_ativa
      FROM "VORTA_FIS"."ITEM_LANCAMENTO_CONTABIL" i
      LEFT JOIN "VORTA_FIS"."CONTA_CONTABIL" c ON c."CODIGO_CONTA_CONTABIL" = i."CODIGO_CONTA_CONTABIL"
     WHERE i."ID_LANCAMENTO_CONTABIL" = id
     ORDER BY i.ctid
  LOOP
    n := n + 1;
    IF it.tipo = 'D' THEN
      debitos := debitos + it.centavos;
    ELSE
      creditos := creditos + it.centavos;
    END IF;
    IF it.centavos <= 0 THEN
      motivos := motivos || format('Item %s (conta %s) com valor %s: o valor deve ser maior que zero.',
                                   n, it.conta, "VORTA_FIS".valor_brasil(it.centavos));
    END IF;
    IF it.plano IS NULL THEN
      motivos := motivos || format('Conta contábil %s não cadastrada.', it.conta);
    ELSE
      IF cabeca IS NOT NULL AND it.plano <> cabeca THEN
        motivos := motivos || format('Conta contábil %s (%s) não pertence ao plano de contas da empresa %s.',
                                     it.conta, it.classificacao, cabeca);
      END IF;
      IF it.ativa <> 1 THEN
        motivos := motivos || format('Conta contábil %s (%s) inativa.', it.conta, it.classificacao);
      END IF;
      IF it.sintetica THEN
        motivos := motivos || format('Conta contábil %s (%s) é sintética (possui subcontas) e não aceita lançamentos.',
                                     it.conta, it.classificacao);
      END IF;
    END IF;
    IF it.filial IS NOT NULL AND it.filial <> 0 THEN
      IF it.filial_ativa IS NULL THEN
        motivos := motivos || format('Filial %s não cadastrada.', it.filial);
      ELSIF it.filial_ativa <> 1 THEN
        motivos := motivos || format('Filial %s inativa.', it.filial);
      END IF;
    END IF;
  END LOOP;
  IF n = 0 THEN
    motivos := motivos || 'Lançamento sem itens.'::text;
  END IF;
  IF debitos <> creditos THEN
    motivos := motivos || format('Total de débitos (%s) diferente do total de créditos (%s).',
                                 "VORTA_FIS".valor_brasil(debitos), "VORTA_FIS".valor_brasil(creditos));
  END IF;
  RETURN QUERY
    SELECT e."CODIGO_EMPRESA", e."DATA"::timestamp, id, coalesce(e."ESPECIE", 'LANÇAMENTO CONTÁBIL')::text,
           coalesce(e."DOCUMENTO", trim_scale(id)::text)::text, left(m.motivo, 4000)
      FROM unnest(motivos) WITH ORDINALITY m(motivo, ordem) ORDER BY m.ordem;
END $f$;

-- The entries whose refused posting this session remembers. The memory is a session-level
-- advisory lock (shared, so that sessions never wait on each other for it) on the pair
-- (VORT, entry), taken once: unlike a setting or a row, it outlives the rollback of the refused
-- posting's transaction, as the package's state does. The reasons are read again from the
-- entry when they are recorded.
CREATE OR REPLACE FUNCTION "VORTA_FIS".inconsistencias_pendentes() RETURNS SETOF numeric
LANGUAGE sql STABLE AS $f$
  SELECT objid::bigint::numeric FROM pg_catalog.pg_locks
   WHERE locktype = 'advisory' AND pid = pg_backend_pid() AND classid = 1448037972 AND objsubid = 2 AND granted
   ORDER BY objid
$f$;

CREATE OR REPLACE FUNCTION "VORTA_FIS".esquece_inconsistencias() RETURNS void
LANGUAGE plpgsql AS $f$
DECLARE
  k numeric;
BEGIN
  FOR k IN SELECT * FROM "VORTA_FIS".inconsistencias_pendentes() LOOP
    PERFORM pg_advisory_unlock_shared(1448037972, k::bigint::integer);
  END LOOP;
END $f$;

CREATE OR REPLACE FUNCTION "VORTA_FIS"."PKG_CONTABILIZACAO.CONTABILIZA"(id numeric) RETURNS void
LANGUAGE plpgsql AS $f$
DECLARE
  n integer;
BEGIN
  IF id IS NULL OR id <> trunc(id) THEN
    RAISE EXCEPTION USING MESSAGE = 'ORA-20002: Lançamento contábil não informado.';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM "VORTA_FIS"."LANCAMENTO_CONTABIL" l WHERE l."ID_LANCAMENTO_CONTABIL" = id) THEN
    RAISE EXCEPTION USING MESSAGE = format('ORA-20002: Lançamento contábil %s não encontrado.', trim_scale(id));
  END IF;
  SELECT count(*) INTO n FROM "VORTA_FIS".inconsistencias_lancamento(id);
  IF n = 0 THEN
    RETURN;
  END IF;
  PERFORM "VORTA_FIS".esquece_inconsistencias();
  IF id BETWEEN 1 AND 2147483647 THEN
    PERFORM pg_advisory_lock_shared(1448037972, id::integer);
  END IF;
  RAISE EXCEPTION USING MESSAGE = format('ORA-20100: CTB_ONLINE - Lançamento contábil %s não contabilizado: %s inconsistência(s).',
                                         trim_scale(id), n);
END $f$;

-- PKG_INCONSISTENCIA_CONTABIL: records the reasons of the last refused posting.
CREATE OR REPLACE FUNCTION "VORTA_FIS"."PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"() RETURNS void
LANGUAGE plpgsql AS $f$
DECLARE
  k numeric;
BEGIN
  FOR k IN SELECT * FROM "VORTA_FIS".inconsistencias_pendentes() LOOP
    INSERT INTO "VORTA_FIS"."INCONSISTENCIA_CONTABILIZACAO"
      ("CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO")
      SELECT * FROM "VORTA_FIS".inconsistencias_lancamento(k);
  END LOOP;
END $f$;

CREATE OR REPLACE FUNCTION "VORTA_FIS"."PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"() RETURNS void
LANGUAGE plpgsql AS $f$
BEGIN
  PERFORM "VORTA_FIS".esquece_inconsistencias();
END $f$;
)SQL";

// PKG_ERRO.MENSAGEM_ERRO reads the same sentences as the SQLite routine, written into the
// function from the one table both engines keep.
QString MensagemErroFunction()
{
    // Each list becomes the rows of a VALUES clause inside the function, so each needs at least
    // one row: VALUES with nothing after it is a syntax error, and the function would not be
    // created.
    QStringList known, patterns;
    // The code is written without quotes, because the function compares it with an integer:
    // "ORA-00942" in a message is cast to 942 before the lookup. The text is filled in last, so a
    // percent marker inside it is not taken for one of this template's.
    for (const auto& [code, text] : KnownEngineErrors())
        known << QStringLiteral("(%1, %2)").arg(code).arg(SqlString(text));
    // The rows carry their position, counted from 1, because SQL promises no order for VALUES. The
    // function sorts by it and stops at the first pattern that matches, so a narrow pattern must
    // stand before a broader one in the table.
    int order = 0;
    // Pattern and sentence go in through a single arg call, which replaces both in one pass. A
    // sentence may hold its own %1, which has to reach the server untouched: there the function
    // replaces it with what the pattern's first group captured.
    for (const auto& [pattern, text] : EngineMessagePatterns())
        patterns << QStringLiteral("(%1, %2, %3)").arg(++order).arg(SqlString(pattern), SqlString(text));
    return QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION "VORTA"."PKG_ERRO.MENSAGEM_ERRO"(mensagem text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  proprio text;
  numero integer;
  frase text;
  regra record;
  objeto text;
BEGIN
  IF mensagem IS NULL OR mensagem = '' THEN
    RETURN NULL;
  END IF;
  -- the database's own checks: their text is meant for the user, up to the end of the line or
  -- to the next engine code the stack of calls added after it
  proprio := substring(mensagem from 'ORA-20[0-9]{3}: ?(.*)$');
  IF proprio IS NOT NULL THEN
    proprio := split_part(proprio, E'\n', 1);
    proprio := regexp_replace(proprio, '\s*ORA-[0-9]{5}.*$', '');
    proprio := btrim(proprio, E' \t\r\n\f\v');
    IF proprio <> '' THEN
      RETURN proprio;
    END IF;
  END IF;
  FOR numero IN SELECT (regexp_matches(mensagem, 'ORA-([0-9]{5})', 'g'))[1]::integer LOOP
    SELECT k.texto INTO frase FROM (VALUES $KNOWN) k(codigo, texto) WHERE k.codigo = numero;
    IF frase IS NOT NULL THEN
      RETURN frase;
    END IF;
  END LOOP;
  FOR regra IN SELECT * FROM (VALUES $PATTERNS) r(ordem, padrao, texto) ORDER BY r.ordem LOOP
    IF mensagem ~* regra.padrao THEN
      frase := regra.texto;
      IF position('%1' in frase) > 0 THEN
        objeto := replace(coalesce((regexp_match(mensagem, regra.padrao, 'i'))[1], ''), '"', '');
        IF objeto = '' THEN
          frase := replace(replace(frase, ' (%1)', ''), ' %1', '');
        ELSE
          frase := replace(frase, '%1', objeto);
        END IF;
      END IF;
      RETURN frase;
    END IF;
  END LOOP;
  RETURN mensagem;
END $f$;
)SQL").replace(QStringLiteral("$KNOWN"), known.join(QStringLiteral(", ")))
        .replace(QStringLiteral("$PATTERNS"), patterns.join(QStringLiteral(", ")));
}

} // namespace

// Needs both schemas and their tables in place: PostgreSQL by default checks the body of an
// SQL-language function when it is created. It has to run before GrantPgPrivileges, which names
// these functions in its grants and revokes PUBLIC's rights only on functions that already exist.
// None of them is SECURITY DEFINER, so they run as the caller and under its row policies: to
// CONTABILIZA, an entry of a company the user may not see is simply not found.
void CreatePgRoutines(db::postgres::PgSession& s)
{
    // The script is read as UTF-8 for the accented Portuguese messages. Each placeholder stands
    // directly between the $f$ quotes, so what Source returns becomes the whole stored body,
    // character for character, and equals the text registered for inlining.
    s.Script(QString::fromUtf8(kRoutines)
                 .replace(QStringLiteral("$SALDO_ANTERIOR"), Source(SaldoAnteriorBody()))
                 .replace(QStringLiteral("$POSSUI_FILHOS"), Source(QString::fromLatin1(kPossuiFilhos))));
    // The sentences are copied into the function as literals, so a change to either table reaches
    // a database only when this runs on it again. Nothing in the first script calls this function.
    s.Script(MensagemErroFunction());
}

// Each entry pairs the function's source, the same text CreatePgRoutines stores, with an
// expression template whose markers stand for the call's arguments. After an edit to a body
// constant, a database built earlier still holds the old source until its routines are created
// again. Calling this twice just writes the same entries again.
void RegisterPgInlineRoutines()
{
    // the arguments by the body's names, in the function's types
    auto& inlined = db::postgres::ApplicationHooks::Global().inlineRoutines;
    // The single arg call puts the body at %1 and turns %2, %3 and %4 into the literal markers %1,
    // %2 and %3, which are left for the call's own arguments. Chained calls would replace those
    // new markers again. The function's last three parameters have no marker because the body
    // never reads them. The sub-query's lower-case names cannot be confused with the tables'
    // quoted upper-case columns, so inside the inner queries conta and data still mean the
    // arguments.
    inlined[QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR")] = {
        Source(SaldoAnteriorBody()),
        QStringLiteral("(SELECT %1 FROM (SELECT CAST(%2 AS numeric) AS conta, CAST(%3 AS timestamp) AS data, "
                       "CAST(%4 AS numeric) AS seletor) AS \"_SALDO_ANTERIOR\")")
            .arg(SaldoAnteriorBody(), QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%3"))};
    // This body has no placeholder to fill, and both parts of the entry take it as it stands.
    // Latin-1 decoding is right only while the constant stays plain ASCII; an accented letter
    // would be garbled here and in CreatePgRoutines.
    const QString possuiFilhos = QString::fromLatin1(kPossuiFilhos);
    // As above, %2 becomes the marker %1 for the one argument. For an account classified "1.1" the
    // range runs from "1.1." to "1.1/", so "1.1.01" counts as a sub-account and "1.10" does not,
    // since "0" sorts after "/". An account that does not exist gives 0, like one without
    // sub-accounts; a null or fractional number gives NULL.
    inlined[QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS")] = {
        Source(possuiFilhos),
        QStringLiteral("(SELECT %1 FROM (SELECT CAST(%2 AS numeric) AS conta) AS \"_POSSUI_FILHOS\")").arg(possuiFilhos, QStringLiteral("%1"))};
}

} // namespace server::postgres
