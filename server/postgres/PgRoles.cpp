#include "server/postgres/PgRoles.h"

#include "db/Identifiers.h"
#include "db/postgres/Application.h"
#include "db/postgres/PgSession.h"
#include "db/postgres/Runtime.h"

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

void EnsureRole(PgSession& s, const QString& role, const QString& options)
{
    if (s.Scalar(QStringLiteral("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = $1"), {PgParam{role.toUtf8()}}))
        s.Script(QStringLiteral("ALTER ROLE %1 %2").arg(SqlIdentifier(role), options));
    else
        s.Script(QStringLiteral("CREATE ROLE %1 %2").arg(SqlIdentifier(role), options));
}

// PBKDF2-HMAC-SHA256 as server/Credentials.cpp computes it, and the check of a stored
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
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
  partes text[] := string_to_array(coalesce(guardada, ''), '$');
  iteracoes integer;
  sal bytea;
  esperado bytea;
  calculado bytea;
BEGIN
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
  -- compared through a keyed digest, so that the time taken says nothing of a common prefix
  RETURN vorta_crypto.hmac(calculado, sal, 'sha256') = vorta_crypto.hmac(esperado, sal, 'sha256');
END $f$;

-- SET ROLE r IDENTIFIED BY p, step 1: the password checked against the role's stored hash, then
-- r granted to the user logged on, inside the caller's transaction (step 3 revokes it before
-- the commit, so no other session ever sees the membership).
CREATE OR REPLACE FUNCTION vorta_ora.enable_role(papel text, senha text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  nome text := upper(btrim(coalesce(papel, '')));
  guardada text;
BEGIN
  SELECT c."SENHA" INTO guardada FROM "VORTA"."CREDENCIAL" c WHERE c."TIPO" = 'R' AND c."NOME" = nome;
  IF guardada IS NULL THEN
    RAISE EXCEPTION USING MESSAGE = format('ORA-01919: role ''%s'' does not exist', nome);
  END IF;
  IF NOT vorta_ora.verify_password(senha, guardada) THEN
    RAISE EXCEPTION USING MESSAGE = format('ORA-01979: missing or invalid password for role ''%s''', nome);
  END IF;
  EXECUTE format('GRANT %I TO %I', lower(nome), session_user);
END $f$;

CREATE OR REPLACE FUNCTION vorta_ora.enable_role_done(papel text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  nome text := upper(btrim(coalesce(papel, '')));
BEGIN
  IF NOT EXISTS (SELECT 1 FROM "VORTA"."CREDENCIAL" c WHERE c."TIPO" = 'R' AND c."NOME" = nome) THEN
    RAISE EXCEPTION USING MESSAGE = format('ORA-01919: role ''%s'' does not exist', nome);
  END IF;
  EXECUTE format('REVOKE %I FROM %I', lower(nome), session_user);
END $f$;

REVOKE ALL ON FUNCTION vorta_ora.pbkdf2_sha256(bytea, bytea, integer, integer) FROM PUBLIC;
REVOKE ALL ON FUNCTION vorta_ora.verify_password(text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION vorta_ora.enable_role(text, text) TO PUBLIC;
GRANT EXECUTE ON FUNCTION vorta_ora.enable_role_done(text) TO PUBLIC;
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
    "\"VORTA_FIS\".\"LIBERACAO_FECHAMENTO\"", "\"VORTA\".\"EMPRESAS_PERMITIDAS\"",
};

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

void EnsurePgRoles(PgSession& admin, const PgRoleNames& names, const QString& demoPassword)
{
    EnsureRole(admin, names.owner, QStringLiteral("NOLOGIN"));
    EnsureRole(admin, names.application, QStringLiteral("NOLOGIN"));
    EnsureRole(admin, names.demo, QStringLiteral("LOGIN PASSWORD %1").arg(SqlString(ScramVerifier(admin, names.demo, demoPassword))));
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
}

void PrepareOwner(PgSession& admin, const PgRoleNames& names)
{
    const QString owner = SqlIdentifier(names.owner);
    db::postgres::EnsureRuntimeSchema(admin);
    admin.Script(QStringLiteral(
        "GRANT CREATE ON DATABASE %1 TO %2;\n"
        "GRANT CREATE ON SCHEMA vorta_ora TO %2;\n"
        "CREATE SCHEMA IF NOT EXISTS vorta_crypto;\n"
        "REVOKE ALL ON SCHEMA vorta_crypto FROM PUBLIC;\n"
        "GRANT USAGE ON SCHEMA vorta_crypto TO %2;\n"
        "CREATE EXTENSION IF NOT EXISTS pgcrypto WITH SCHEMA vorta_crypto;\n")
                     .arg(SqlIdentifier(admin.Info().database), owner));
}

void CreateRoleChecks(PgSession& s) { s.Script(QString::fromUtf8(kRoleChecks)); }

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
    s.Script(sql);
}

void SetPgRolePassword(PgSession& s, const QString& role, const QString& password, int iterations)
{
    s.Exec(QStringLiteral("INSERT INTO \"VORTA\".\"CREDENCIAL\" (\"TIPO\", \"NOME\", \"SENHA\") VALUES ('R', $1, $2)"
                          " ON CONFLICT (\"TIPO\", \"NOME\") DO UPDATE SET \"SENHA\" = EXCLUDED.\"SENHA\""),
           {PgParam{role.trimmed().toUpper().toUtf8()}, PgParam{HashPassword(password, iterations).toUtf8()}});
}

} // namespace server::postgres
