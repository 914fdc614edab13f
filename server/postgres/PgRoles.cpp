#include "server/postgres/PgRoles.h"

#include "db/Identifiers.h"
#include "db/postgres/Application.h"
#include "db/postgres/PgSession.h"

#include <QRegularExpression>

#include <libpq-fe.h>

namespace server::postgres {

using db::postgres::PgParam;
using db::SqlIdentifier;
using db::SqlString;

namespace {

// The SCRAM verifier of a password, made by libpq on this side.
QString ScramVerifier(PgSession& s, const QString& user, const QString& password)
{
    char* verifier = PQencryptPasswordConn(s.Native(), password.toUtf8().constData(), user.toUtf8().constData(),
                                           "scram-sha-256");
    if (!verifier)
        throw db::EDatabaseError(QStringLiteral("não foi possível cifrar a senha de %1: %2")
                                     .arg(user, QString::fromUtf8(PQerrorMessage(s.Native())).trimmed()));
    const QString text = QString::fromLatin1(verifier);
    PQfreemem(verifier);
    return text;
}

// True when the role was made here.
bool EnsureRole(PgSession& s, const QString& role, const QString& options)
{
    if (s.Scalar(QStringLiteral("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = $1"), {PgParam{role.toUtf8()}})) {
        s.Script(QStringLiteral("ALTER ROLE %1 %2").arg(SqlIdentifier(role), options));
        return false;
    }
    s.Script(QStringLiteral("CREATE ROLE %1 %2").arg(SqlIdentifier(role), options));
    return true;
}

// The role's password check. Its hashes are blowfish crypt ("$2a$<cost>$<salt><hash>"), computed
// by the server's compiled pgcrypto. Hashes that earlier versions stored, PBKDF2-HMAC-SHA256 as
// server/Credentials.cpp computes it ("pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>"),
// are still checked, and replaced by a blowfish hash at their first successful check; so is a
// blowfish hash of another cost than kRoleHashCost.
//
// SET ROLE r IDENTIFIED BY p is three calls in one transaction: enable_role checks the password
// and grants r to the user logged on, SET ROLE r, and enable_role_done revokes the grant. A
// deferred check refuses to commit any transaction that still holds a grant enable_role made,
// so that no grant ever outlives its transaction: a call outside a transaction block, or a
// transaction that skips the revoke, fails at its commit and is undone. The role set stays with
// the session that set it, in its database; other sessions never see the grant.
const char* const kRoleChecks = R"SQL(
CREATE OR REPLACE FUNCTION vorta_ora.pbkdf2_sha256(senha bytea, sal bytea, iteracoes integer, tamanho integer) RETURNS bytea
LANGUAGE plpgsql IMMUTABLE STRICT SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  resultado bytea := '';
  bloco integer := 1;
  u bytea;
  acumulado bit(256);
  saida bytea;
  i integer;
BEGIN
  WHILE length(resultado) < tamanho LOOP
    u := vorta_crypto.hmac(sal || int4send(bloco), senha, 'sha256');
    acumulado := ('x' || encode(u, 'hex'))::bit(256);
    FOR i IN 2..iteracoes LOOP
      u := vorta_crypto.hmac(u, senha, 'sha256');
      acumulado := acumulado # ('x' || encode(u, 'hex'))::bit(256);
    END LOOP;
    saida := '\x0000000000000000000000000000000000000000000000000000000000000000'::bytea;
    FOR i IN 0..31 LOOP
      saida := set_byte(saida, i, substring(acumulado FROM i * 8 + 1 FOR 8)::integer);
    END LOOP;
    resultado := resultado || saida;
    bloco := bloco + 1;
  END LOOP;
  RETURN substring(resultado FROM 1 FOR tamanho);
END $f$;

CREATE OR REPLACE FUNCTION vorta_ora.verify_password(senha text, guardada text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  partes text[];
  iteracoes integer;
  sal bytea;
  esperado bytea;
  calculado bytea;
BEGIN
  -- only this scheme of crypt(), which reads any other text as the salt of a weaker one
  IF guardada ~ '^\$2a\$[0-9]{2}\$[./A-Za-z0-9]{53}$' THEN
    calculado := convert_to(vorta_crypto.crypt(coalesce(senha, ''), guardada), 'UTF8');
    esperado := convert_to(guardada, 'UTF8');
    -- compared through a keyed digest, so that the time taken says nothing of a common prefix
    RETURN vorta_crypto.hmac(calculado, esperado, 'sha256') = vorta_crypto.hmac(esperado, esperado, 'sha256');
  END IF;
  partes := string_to_array(coalesce(guardada, ''), '$');
  IF array_length(partes, 1) IS DISTINCT FROM 4 OR partes[1] <> 'pbkdf2-sha256' OR partes[2] !~ '^[0-9]{1,8}$' THEN
    RETURN false;
  END IF;
  iteracoes := partes[2]::integer;
  IF iteracoes < 1 OR iteracoes > 10000000 THEN
    RETURN false;
  END IF;
  BEGIN
    sal := decode(partes[3], 'base64');
    esperado := decode(partes[4], 'base64');
  EXCEPTION WHEN OTHERS THEN
    RETURN false;
  END;
  IF length(sal) = 0 OR length(esperado) = 0 THEN
    RETURN false;
  END IF;
  calculado := vorta_ora.pbkdf2_sha256(convert_to(coalesce(senha, ''), 'UTF8'), sal, iteracoes, length(esperado));
  RETURN vorta_crypto.hmac(calculado, sal, 'sha256') = vorta_crypto.hmac(esperado, sal, 'sha256');
END $f$;

CREATE OR REPLACE FUNCTION vorta_ora.role_hash(senha text) RETURNS text
LANGUAGE sql VOLATILE STRICT SET search_path = pg_catalog, pg_temp AS $f$
  SELECT vorta_crypto.crypt(senha, vorta_crypto.gen_salt('bf', $COST))
$f$;

-- The grants enable_role made in transactions still open (no row of a committed transaction
-- remains: enable_role_done deletes it, and a transaction that keeps one cannot commit).
CREATE TABLE vorta_ora.papel_concedido (papel text NOT NULL, usuario text NOT NULL, tx bigint NOT NULL);

CREATE OR REPLACE FUNCTION vorta_ora.papel_devolvido() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_auth_members m
             WHERE m.roleid = to_regrole(quote_ident(NEW.papel)) AND m.member = to_regrole(quote_ident(NEW.usuario))) THEN
    RAISE EXCEPTION USING ERRCODE = '42501',
      MESSAGE = format('ORA-01031: insufficient privileges: role ''%s'' is enabled only by SET ROLE ... IDENTIFIED BY, within one transaction', upper(NEW.papel));
  END IF;
  RETURN NULL;
END $f$;

CREATE CONSTRAINT TRIGGER papel_devolvido AFTER INSERT ON vorta_ora.papel_concedido
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION vorta_ora.papel_devolvido();

CREATE OR REPLACE FUNCTION vorta_ora.enable_role(papel text, senha text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  nome text := upper(btrim(coalesce(papel, '')));
  usuario text := session_user;
  guardada text;
BEGIN
  -- one check at a time per user: guesses sent in parallel take their turns
  PERFORM pg_advisory_xact_lock(hashtextextended('vorta_ora.enable_role ' || usuario, 0));
  SELECT c."SENHA" INTO guardada FROM "VORTA"."CREDENCIAL" c WHERE c."TIPO" = 'R' AND c."NOME" = nome;
  IF guardada IS NULL THEN
    RAISE EXCEPTION USING MESSAGE = format('ORA-01919: role ''%s'' does not exist', nome);
  END IF;
  IF NOT vorta_ora.verify_password(senha, guardada) THEN
    PERFORM pg_sleep($DELAY);
    RAISE EXCEPTION USING MESSAGE = format('ORA-01979: missing or invalid password for role ''%s''', nome);
  END IF;
  IF left(guardada, 7) <> format('$2a$%s$', lpad('$COST', 2, '0')) THEN
    UPDATE "VORTA"."CREDENCIAL" c SET "SENHA" = vorta_ora.role_hash(senha) WHERE c."TIPO" = 'R' AND c."NOME" = nome;
  END IF;
  -- a user the administrator made a member keeps that membership, and is given nothing here
  IF NOT EXISTS (SELECT 1 FROM pg_auth_members m WHERE m.roleid = to_regrole(quote_ident(lower(nome)))
                 AND m.member = to_regrole(quote_ident(usuario))) THEN
    EXECUTE format('GRANT %I TO %I', lower(nome), usuario);
    INSERT INTO vorta_ora.papel_concedido (papel, usuario, tx) VALUES (lower(nome), usuario, txid_current());
  END IF;
END $f$;

CREATE OR REPLACE FUNCTION vorta_ora.enable_role_done(papel text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  nome text := lower(btrim(coalesce(papel, '')));
BEGIN
  DELETE FROM vorta_ora.papel_concedido c WHERE c.papel = nome AND c.usuario = session_user AND c.tx = txid_current();
  IF FOUND THEN
    EXECUTE format('REVOKE %I FROM %I', nome, session_user);
  END IF;
END $f$;

REVOKE ALL ON TABLE vorta_ora.papel_concedido FROM PUBLIC;
REVOKE ALL ON FUNCTION vorta_ora.pbkdf2_sha256(bytea, bytea, integer, integer) FROM PUBLIC;
REVOKE ALL ON FUNCTION vorta_ora.verify_password(text, text) FROM PUBLIC;
REVOKE ALL ON FUNCTION vorta_ora.role_hash(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION vorta_ora.papel_devolvido() FROM PUBLIC;
REVOKE ALL ON FUNCTION vorta_ora.enable_role(text, text) FROM PUBLIC;
REVOKE ALL ON FUNCTION vorta_ora.enable_role_done(text) FROM PUBLIC;
)SQL";

// Routines and the helpers they call with the caller's rights.
const char* const kExecuted[] = {
    "\"VORTA\".\"PKG_VORTA.GET_EMPRESA\"()",
    "\"VORTA\".\"PKG_VORTA.SET_EMPRESA\"(numeric)",
    "\"VORTA\".\"SET_NLS_PARAMETERS\"()",
    "\"VORTA\".\"PKG_ERRO.MENSAGEM_ERRO\"(text)",
    "\"VORTA_FIS\".\"PKG_CONTA_CONTABIL.NIVEL\"(text)",
    "\"VORTA_FIS\".\"PKG_CONTA_CONTABIL.CLASSIFICACAO\"(text)",
    "\"VORTA_FIS\".\"PKG_CONTA_CONTABIL.POSSUI_FILHOS\"(numeric)",
    "\"VORTA_FIS\".\"PKG_CONTA_CONTABIL.SALDO_ANTERIOR\"(numeric, timestamp, numeric, text, text, text)",
    "\"VORTA_FIS\".\"PKG_CONTABILIZACAO.VERIFICA_LIBERACAO\"(numeric, timestamp)",
    "\"VORTA_FIS\".\"PKG_CONTABILIZACAO.CONTABILIZA\"(numeric)",
    "\"VORTA_FIS\".\"PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA\"()",
    "\"VORTA_FIS\".\"PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA\"()",
    "\"VORTA_FIS\".valor_brasil(bigint)",
    "\"VORTA_FIS\".inconsistencias_lancamento(numeric)",
    "\"VORTA_FIS\".inconsistencias_pendentes()",
    "\"VORTA_FIS\".esquece_inconsistencias()",
};

// What the module reads. Not VORTA.CREDENCIAL (the hashes) nor VORTA.USUARIO_EMPRESA (the view
// shows each user its own companies).
const char* const kRead[] = {
    "\"VORTA_FIS\".\"EMPRESA\"", "\"VORTA_FIS\".\"FILIAL\"", "\"VORTA_FIS\".\"CONTA_CONTABIL\"",
    "\"VORTA_FIS\".\"LANCAMENTO_CONTABIL\"", "\"VORTA_FIS\".\"ITEM_LANCAMENTO_CONTABIL\"", "\"VORTA_FIS\".\"SALDO_CONTA\"",
    "\"VORTA_FIS\".\"SALDO_CONTA_ACUMULADO\"", "\"VORTA_FIS\".\"SALDO_CONTA_PENDENTE\"",
    "\"VORTA_FIS\".\"CONFIGURACAO_EXERCICIO\"", "\"VORTA_FIS\".\"INCONSISTENCIA_CONTABILIZACAO\"",
    "\"VORTA_FIS\".\"LIBERACAO_FECHAMENTO\"", "\"VORTA\".\"EMPRESAS_PERMITIDAS\"", "\"VORTA\".\"EMPRESAS_VISIVEIS\"",
};

// The rows of a company the user logged on may not see are not there for it, whatever it sends:
// the companies and branches, the journal, the balances, the fiscal years with their book pages,
// the inconsistency rows and the closing releases have a policy, which holds for the rows it
// writes too. A row belongs to the company it names, a branch to its head company and to its own,
// an item to its entry and a balance to its account (whose company decides). Each policy asks
// the view of the user's companies of one company at a time, an index seek, or once per statement
// where that is cheaper (the planner chooses).
//
// The owner is not held by them (no FORCE): the creation, the triggers that keep the balances and
// the routines that must see every company run as the owner (SECURITY DEFINER, owned by it); the
// routines the module calls run as the user, and see what it sees.
//
// Not here: the chart of accounts. Every report joins it with itself by ranges of
// classifications through the run-time's text functions, which are not leakproof: under a policy
// the planner may no longer turn those conditions into index ranges, and the trial balance of the
// benchmark books ran for more than a minute instead of half a second. A balance names only an
// account, so what a user learns of another company's chart is its accounts' codes,
// classifications and names, never an amount. Nor the queue of balance changes
// (SALDO_CONTA_PENDENTE): a transaction sees only its own rows there, and takes them out before
// it commits.
//
// Each condition names the table's columns through %1, the table.
const char* const kOfCompany =
    R"(EXISTS (SELECT 1 FROM "VORTA"."EMPRESAS_VISIVEIS" v WHERE v."CODIGO_EMPRESA" = %1."CODIGO_EMPRESA"))";
const char* const kOfBranch = R"(EXISTS (SELECT 1 FROM "VORTA"."EMPRESAS_VISIVEIS" v)"
                              R"( WHERE v."CODIGO_EMPRESA" IN (%1."CODIGO_EMPRESA", %1."CODIGO_EMPRESA_FILIAL")))";
const char* const kOfEntry = R"(EXISTS (SELECT 1 FROM "VORTA_FIS"."LANCAMENTO_CONTABIL" l)"
                             R"( WHERE l."ID_LANCAMENTO_CONTABIL" = %1."ID_LANCAMENTO_CONTABIL"))";
const char* const kOfAccount =
    R"(EXISTS (SELECT 1 FROM "VORTA_FIS"."CONTA_CONTABIL" c WHERE c."CODIGO_CONTA_CONTABIL" = %1."CODIGO_CONTA_CONTABIL")"
    R"( AND EXISTS (SELECT 1 FROM "VORTA"."EMPRESAS_VISIVEIS" v WHERE v."CODIGO_EMPRESA" = c."CODIGO_EMPRESA")))";

const std::pair<const char*, const char*> kCompanyRows[] = {
    {"EMPRESA", kOfCompany},
    {"FILIAL", kOfBranch},
    {"LANCAMENTO_CONTABIL", kOfCompany},
    {"ITEM_LANCAMENTO_CONTABIL", kOfEntry},
    {"SALDO_CONTA", kOfAccount},
    {"SALDO_CONTA_ACUMULADO", kOfAccount},
    {"CONFIGURACAO_EXERCICIO", kOfCompany},
    {"INCONSISTENCIA_CONTABILIZACAO", kOfCompany},
    {"LIBERACAO_FECHAMENTO", kOfCompany},
};

QString RowSecurity()
{
    QString sql;
    for (const auto& [name, condition] : kCompanyRows) {
        const QString table = SqlIdentifier(QString::fromLatin1(name));
        sql += QStringLiteral("ALTER TABLE \"VORTA_FIS\".%1 ENABLE ROW LEVEL SECURITY;\n"
                              "CREATE POLICY \"EMPRESAS_DO_USUARIO\" ON \"VORTA_FIS\".%1 USING (%2);\n")
                   .arg(table, QString::fromUtf8(condition).arg(table));
    }
    return sql;
}

} // namespace

void RegisterPgHooks()
{
    auto& hooks = db::postgres::ApplicationHooks::Global();
    hooks.schemas = {kSchemaOwner, QStringLiteral("VORTA_FIS")};
    hooks.setRole = [](PgSession& session, const QString& role, const QString& password) {
        // the grant that SET ROLE needs lives only inside this transaction
        const QByteArray name = role.toLower().toUtf8();
        db::postgres::PgAtomic atomic(session);
        session.Exec(QStringLiteral("SELECT vorta_ora.enable_role($1, $2)"),
                     {PgParam{name, db::postgres::kPgText}, PgParam{password.toUtf8(), db::postgres::kPgText}});
        session.Script(QStringLiteral("SET ROLE %1").arg(SqlIdentifier(QString::fromUtf8(name))));
        session.Exec(QStringLiteral("SELECT vorta_ora.enable_role_done($1)"), {PgParam{name, db::postgres::kPgText}});
        atomic.Commit();
    };
}

PgRoleNames EnsurePgRoles(PgSession& admin, const QString& database)
{
    PgRoleNames names;
    // Two creations on one cluster choose their demo users one after the other.
    db::postgres::PgAtomic atomic(admin);
    admin.Exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended('vorta-db roles', 0))"));
    EnsureRole(admin, names.owner, QStringLiteral("NOLOGIN"));
    EnsureRole(admin, names.application, QStringLiteral("NOLOGIN"));

    // The demo user is marked with the database it serves: a role without this database's mark
    // is another's (or the administrator's), and its password stays as it is.
    const QString mark = QStringLiteral("vorta-db: usuário de demonstração do banco %1").arg(database);
    QString suffix = database.toLower();
    static const QRegularExpression unsafe(QStringLiteral("[^a-z0-9_]"));
    suffix.replace(unsafe, QStringLiteral("_"));
    const QStringList candidates{names.demo, (names.demo + QLatin1Char('_') + suffix).left(63)};
    bool chosen = false;
    for (const QString& candidate : candidates) {
        const auto comment = admin.Exec(QStringLiteral("SELECT shobj_description(oid, 'pg_authid') FROM pg_catalog.pg_roles WHERE rolname = $1"),
                                        {PgParam{candidate.toUtf8()}});
        if (comment.Rows() == 1 && comment.Text(0, 0) != mark)
            continue;
        names.demo = candidate;
        names.demoIsNew = EnsureRole(admin, names.demo, QStringLiteral("LOGIN"));
        admin.Script(QStringLiteral("COMMENT ON ROLE %1 IS %2").arg(SqlIdentifier(names.demo), SqlString(mark)));
        chosen = true;
        break;
    }
    if (!chosen)
        throw db::EDatabaseError(QStringLiteral("os usuários %1 já existem no servidor e não são deste banco de dados")
                                     .arg(candidates.join(QStringLiteral(", ")).toUpper()));

    // The owner grants the application role for a session that gave the role's password; the
    // demo user has no membership of its own.
    const auto membership = [&](const QString& role, const QString& member) {
        return admin.Scalar(QStringLiteral("SELECT m.admin_option FROM pg_catalog.pg_auth_members m"
                                           " JOIN pg_catalog.pg_roles r ON r.oid = m.roleid JOIN pg_catalog.pg_roles u ON u.oid = m.member"
                                           " WHERE r.rolname = $1 AND u.rolname = $2"),
                            {PgParam{role.toUtf8()}, PgParam{member.toUtf8()}});
    };
    if (membership(names.application, names.owner) != QStringLiteral("t"))
        admin.Script(QStringLiteral("GRANT %1 TO %2 WITH ADMIN OPTION").arg(SqlIdentifier(names.application), SqlIdentifier(names.owner)));
    for (const QString& role : {names.application, names.owner}) {
        if (membership(role, names.demo))
            admin.Script(QStringLiteral("REVOKE %1 FROM %2").arg(SqlIdentifier(role), SqlIdentifier(names.demo)));
    }
    atomic.Commit();
    return names;
}

void SetPgUserPassword(PgSession& admin, const QString& user, const QString& password)
{
    admin.Script(QStringLiteral("ALTER ROLE %1 PASSWORD %2").arg(SqlIdentifier(user), SqlString(ScramVerifier(admin, user, password))));
}

void PrepareOwner(PgSession& s)
{
    // pgcrypto is a trusted extension: the database's owner may create it
    s.Script(QStringLiteral(
        "CREATE SCHEMA vorta_crypto;\n"
        "REVOKE ALL ON SCHEMA vorta_crypto FROM PUBLIC;\n"
        "CREATE EXTENSION pgcrypto WITH SCHEMA vorta_crypto;\n"));
}

void PrepareRowSecurity(PgSession& admin)
{
    QString sql;
    for (const char* comparison : {"eq", "ne", "lt", "le", "gt", "ge"})
        sql += QStringLiteral("ALTER FUNCTION pg_catalog.numeric_%1(numeric, numeric) LEAKPROOF;\n").arg(QLatin1String(comparison));
    admin.Script(sql);
}

void CreateRoleChecks(PgSession& s)
{
    s.Script(QString::fromUtf8(kRoleChecks)
                 .replace(QStringLiteral("$COST"), QString::number(kRoleHashCost))
                 .replace(QStringLiteral("$DELAY"), QString::number(kRoleFailureDelayMs / 1000.0)));
}

void GrantPgPrivileges(PgSession& s, const PgRoleNames& names)
{
    const QString app = SqlIdentifier(names.application);
    QString sql = QStringLiteral(
        "REVOKE ALL ON SCHEMA \"VORTA\", \"VORTA_FIS\" FROM PUBLIC;\n"
        "REVOKE ALL ON ALL TABLES IN SCHEMA \"VORTA\", \"VORTA_FIS\" FROM PUBLIC;\n"
        "REVOKE ALL ON ALL FUNCTIONS IN SCHEMA \"VORTA\", \"VORTA_FIS\" FROM PUBLIC;\n"
        "GRANT USAGE ON SCHEMA \"VORTA\", \"VORTA_FIS\" TO %1;\n"
        "GRANT UPDATE (\"ULTIMA_PAGINA\") ON \"VORTA_FIS\".\"CONFIGURACAO_EXERCICIO\" TO %1;\n"
        "GRANT INSERT, DELETE ON \"VORTA_FIS\".\"INCONSISTENCIA_CONTABILIZACAO\" TO %1;\n").arg(app);
    for (const char* table : kRead)
        sql += QStringLiteral("GRANT SELECT ON %1 TO %2;\n").arg(QString::fromUtf8(table), app);
    for (const char* function : kExecuted)
        sql += QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2;\n").arg(QString::fromUtf8(function), app);
    // the role check, for the module's users of this database; its last step runs once the role is set
    sql += QStringLiteral("GRANT EXECUTE ON FUNCTION vorta_ora.enable_role(text, text), vorta_ora.enable_role_done(text) TO %1;\n"
                          "GRANT EXECUTE ON FUNCTION vorta_ora.enable_role_done(text) TO %2;\n")
               .arg(SqlIdentifier(names.demo), app);
    s.Script(sql + RowSecurity());
}

void SetPgRolePassword(PgSession& s, const QString& role, const QString& password)
{
    s.Exec(QStringLiteral("INSERT INTO \"VORTA\".\"CREDENCIAL\" (\"TIPO\", \"NOME\", \"SENHA\") VALUES ('R', $1, vorta_ora.role_hash($2))"
                          " ON CONFLICT (\"TIPO\", \"NOME\") DO UPDATE SET \"SENHA\" = EXCLUDED.\"SENHA\""),
           {PgParam{role.trimmed().toUpper().toUtf8()}, PgParam{password.toUtf8()}});
}

} // namespace server::postgres
