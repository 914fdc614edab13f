// What a connection keeps and does beside translating: storage readable with sqlite3, global
// temporary tables per connection, atomic blocks, session formats, roles, binding, caches.
#include "translator_session_cases.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace {

using trtest::TestDb;

// The tests look at a connection from two sides: through TestDb, as a client sees it, and through
// a bare sqlite3 handle on the same file, which shows what is really stored. Checks shared with
// other engines are called from translator_session_cases.h, and the rest rely on SQLite or on the
// routine registry. Tests that change the global registry hold a ScopedRegistry first. The helper
// here gives the first column of the first row as text, and an empty string for NULL or no row.
QString NativeScalar(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    // The error message is returned as the result, so a failed comparison prints why the statement
    // could not be prepared.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    QString out;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

// The schema and table form a single SQLite identifier with a dot in it, which is why native SQL
// must quote it. Names written in lower case are stored in upper case.
TEST(Storage, TablesAreNamedSchemaDotTableWithOracleTypes)
{
    TestDb db;
    db.Run("CREATE TABLE vorta_fis.empresa (codigo_empresa NUMBER(4), razao_social VARCHAR2(60) NOT NULL, "
           "cgc CHAR(14), abertura DATE DEFAULT SYSDATE, logotipo BLOB, PRIMARY KEY (codigo_empresa))");
    // Half a day added to the date is noon, stored as the text "2024-03-05 12:00:00".
    db.Run("INSERT INTO VORTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, ABERTURA) VALUES (1, 'Acme', :d)",
           {{"d", db::DateValue{toolkit::EncodeDate(2024, 3, 5) + 0.5}}});
    sqlite3* raw = nullptr;
    // This is a second handle on the file while db still has it open. A failure stops the test,
    // since the queries below need the handle.
    ASSERT_EQ(sqlite3_open(db.Path().toUtf8().constData(), &raw), SQLITE_OK);
    EXPECT_EQ(NativeScalar(raw, "SELECT ABERTURA FROM \"VORTA_FIS.EMPRESA\""), "2024-03-05 12:00:00");
    EXPECT_EQ(NativeScalar(raw, "SELECT group_concat(name || ' ' || type, ', ') FROM pragma_table_info('VORTA_FIS.EMPRESA')"),
              "CODIGO_EMPRESA NUMBER(4), RAZAO_SOCIAL VARCHAR2(60), CGC CHAR(14), ABERTURA DATE, LOGOTIPO BLOB");
    EXPECT_EQ(NativeScalar(raw, "PRAGMA journal_mode"), "wal");
    sqlite3_close(raw);

    db.Run("CREATE UNIQUE INDEX VORTA_FIS.EMPRESA_RAZAO ON VORTA_FIS.EMPRESA (RAZAO_SOCIAL)");
    EXPECT_TRUE(db.Error("INSERT INTO VORTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Acme')").contains("UNIQUE"));
    db.Run("DROP INDEX VORTA_FIS.EMPRESA_RAZAO");
    // The same insert passes once the index is gone, so it was the index that refused it.
    db.Run("INSERT INTO VORTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Acme')");
    // The second row gave no ABERTURA; a count of 2 shows that DEFAULT SYSDATE filled it.
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM VORTA_FIS.EMPRESA WHERE ABERTURA IS NOT NULL"), "2");
}

TEST(Storage, ViewsKeepTheTypesOfComputedColumns)
{
    TestDb db;
    db.Run("CREATE TABLE VORTA.T (ID NUMBER, D DATE)");
    db.Run("INSERT INTO VORTA.T VALUES (1, TO_DATE('05/03/2024', 'DD/MM/YYYY'))");
    // SQLite reports no declared type for a computed column, so the types of FIM and TXT have to
    // come from elsewhere than the view's own columns.
    db.Run("CREATE VIEW VORTA.V AS SELECT ID, LAST_DAY(D) FIM, ID || '' TXT FROM VORTA.T");
    db::ResultSet r = db.Run("SELECT * FROM VORTA.V");
    ASSERT_EQ(r.columns.size(), 3u);
    EXPECT_EQ(r.columns[1].name, "FIM");
    EXPECT_EQ(r.columns[1].type, db::FieldType::DateTime);
    EXPECT_EQ(r.columns[2].type, db::FieldType::String);
    EXPECT_EQ(trtest::ShowRows(r), "1|2024-03-31 00:00:00|1");
    db.Run("CREATE OR REPLACE VIEW VORTA.V (A) AS SELECT D FROM VORTA.T");
    // The name comes from the view's column list and not from D, the column selected.
    EXPECT_EQ(db.Run("SELECT * FROM VORTA.V").columns[0].name, "A");
    db.Run("DROP VIEW VORTA.V");
    EXPECT_TRUE(db.Error("SELECT * FROM VORTA.V").startsWith("ORA-00942"));
}

TEST(Session, GlobalTemporaryTablesArePrivateToEachConnection)
{
    TestDb db;
    trtest::GlobalTemporaryTablesArePrivateToEachConnection(db);
}

// A block takes effect as a whole: an error in any statement also undoes the ones before it.
TEST(Session, BlocksRunAtomically)
{
    trtest::ScopedRegistry registry;
    QStringList calls;
    db::sqlite::Routine proc;
    proc.name = "VORTA.PKG_VORTA.SET_EMPRESA";
    proc.args = {db::sqlite::SqlType::Number};
    proc.procedure = true;
    // The argument is recorded as shown text, so the order and the values of the calls can be
    // compared in one string.
    proc.impl = [&](db::sqlite::CallContext&, const std::vector<db::Value>& a) {
        calls << trtest::Show(a[0]);
        return db::Value();
    };
    db::sqlite::Registry::Global().Add(proc);
    db::sqlite::Registry::Global().Add(trtest::Function("VORTA.SET_NLS_PARAMETERS", {}, db::sqlite::SqlType::Any,
                                                        [&](const std::vector<db::Value>&) {
                                                            calls << "nls";
                                                            return db::Value();
                                                        }));
    TestDb db;
    db.Run("CREATE TABLE VORTA.LOG (N NUMBER)");
    db.Run("BEGIN VORTA.SET_NLS_PARAMETERS; END;");
    db.Run("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;", {{"empresa", 3.0}});
    // Keywords and names in lower case, line breaks and an empty null statement must all be
    // accepted. The one value 7 serves both uses of :n, so 7 is inserted and 7 + 1 = 8 reaches the
    // procedure.
    db.Run("begin\n  null;\n  insert into vorta.log values (:n);\n  vorta.pkg_vorta.set_empresa(:n + 1);\nend;",
           {{"N", int64_t(7)}});
    EXPECT_EQ(calls.join(","), "nls,3,8");
    // The first insert is valid and the second is not, as 'x' is no number. The 1 must vanish with
    // the failure, leaving only the 7 of the earlier block.
    EXPECT_TRUE(db.Error("BEGIN INSERT INTO VORTA.LOG VALUES (1); INSERT INTO VORTA.LOG VALUES ('x'); END;")
                    .startsWith("ORA-01722"));
    EXPECT_EQ(db.Rows("SELECT N FROM VORTA.LOG"), "7");
    // The unknown procedure comes after the DELETE, so the row still being there shows that the
    // delete was undone.
    EXPECT_TRUE(db.Error("BEGIN DELETE VORTA.LOG; VORTA.NADA; END;").startsWith("ORA-00904"));
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM VORTA.LOG"), "1");
    // The same DELETE lasts when nothing in its block fails.
    db.Run("BEGIN DELETE VORTA.LOG; END;");
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM VORTA.LOG"), "0");
}

TEST(Session, AlterSessionSetsTheFormatsOfImplicitConversions)
{
    TestDb db;
    trtest::AlterSessionSetsTheFormatsOfImplicitConversions(db);
    // The shared check set the language by SQL on this connection; here it is read back from the
    // session state.
    EXPECT_EQ(db.conn->State().nls.dateLanguage, "ENGLISH");
}

TEST(Session, SetRoleGoesToTheRegistryHook)
{
    trtest::ScopedRegistry registry;
    QString seen;
    // The hook decides on the role: returning accepts it, throwing refuses it, and the thrown
    // message reaches the caller of SET ROLE.
    db::sqlite::Registry::Global().setRoleHook = [&](db::sqlite::CallContext& c, const QString& role, const QString& pw) {
        seen = c.session.userName + ":" + role + ":" + pw;
        if (pw != QLatin1String("SEGREDO1"))
            throw db::EDatabaseError("ORA-01979: missing or invalid password for role 'VORTA_USER'");
    };
    TestDb db(QStringLiteral("joao"));
    db.Run("SET ROLE VORTA_USER IDENTIFIED BY SEGREDO1");
    // The user name was given as "joao"; the session holds it in upper case.
    EXPECT_EQ(seen, "JOAO:VORTA_USER:SEGREDO1");
    EXPECT_TRUE(db.Error("SET ROLE VORTA_USER IDENTIFIED BY ERRADA").startsWith("ORA-01979"));
    EXPECT_EQ(db.Rows("SELECT USER FROM DUAL"), "JOAO");
    // This test has begun no transaction. Plain SQLite reports an error for COMMIT or ROLLBACK in
    // that state, but here both must pass.
    db.Run("COMMIT");
    db.Run("ROLLBACK");
}

TEST(Session, ParametersBindByNameWithOneValuePerName)
{
    TestDb db;
    trtest::ParametersBindByNameWithOneValuePerName(db);
}

TEST(Session, InsertSelectConvertsToTheColumnTypes)
{
    TestDb db;
    trtest::InsertSelectConvertsToTheColumnTypes(db);
}

// One SQL text is run again after each change to its table. A stale translation would show in the
// number or names of the columns.
TEST(Session, SchemaChangesInvalidateCachedTranslations)
{
    TestDb db;
    db.Run("CREATE TABLE VORTA.C (A NUMBER)");
    db.Run("INSERT INTO VORTA.C VALUES (1)");
    const QString sql = QStringLiteral("SELECT * FROM VORTA.C");
    EXPECT_EQ(db.Run(sql).columns.size(), 1u);
    EXPECT_EQ(db.Run(sql).columns.size(), 1u);  // from the cache
    db.Run("DROP TABLE VORTA.C");
    db.Run("CREATE TABLE VORTA.C (A NUMBER, B DATE)");
    // The text is unchanged but the table was made anew with two columns; the cached translation
    // would still give one.
    EXPECT_EQ(db.Run(sql).columns.size(), 2u);
    // a change made by another connection is seen too
    auto other = db.OpenAnother();
    // The change goes through another connection, so the first one cannot learn of it from its own
    // statements.
    other->Execute("DROP TABLE VORTA.C", {});
    other->Execute("CREATE TABLE VORTA.C (X VARCHAR2(5), Y NUMBER, Z NUMBER)", {});
    db::ResultSet r = db.Run(sql);
    ASSERT_EQ(r.columns.size(), 3u);
    EXPECT_EQ(r.columns[0].name, "X");
    // A native statement bypasses the translator, so the new column must be noticed although no
    // translated DDL ran on this connection.
    db.conn->ExecNative("ALTER TABLE \"VORTA.C\" ADD COLUMN W DATE");
    EXPECT_EQ(db.Run(sql).columns.size(), 4u);
}

TEST(Session, OpenFromParametersAndUserNames)
{
    testsupport::TempDir dir;
    // Only the file matters here, so the connection returned is dropped at once.
    db::sqlite::Open(dir.Path("p.db"));  // the database exists before a client connects to it
    const auto open = [](const QStringList& params, const QString& session) {
        return db::sqlite::Connect(db::ConnectionParams::FromList(params, session));
    };
    auto c = open({"SERVER NAME=" + dir.Path("p.db"), "USER NAME=maria", "PASSWORD=x"}, "Outra");
    EXPECT_EQ(c->UserName(), "MARIA");
    EXPECT_EQ(c->SessionName(), "Outra");
    EXPECT_EQ(trtest::ShowRows(c->Execute("SELECT USER FROM DUAL", {})), "MARIA");
    // Without SERVER NAME there is no database to connect to.
    EXPECT_THROW(open({"USER NAME=maria"}, "Default"), db::EDatabaseError);
    // A mistyped database is an error and is not created; a logon needs a user name.
    struct Case {
        QStringList params;
        const char* error;
    } refused[] = {
        {{"SERVER NAME=" + dir.Path("outro.db"), "USER NAME=maria"}, "ORA-12154"},
        {{"SERVER NAME=" + dir.Path("p.db"), "USER NAME=", "PASSWORD=x"}, "ORA-01017"},
    };
    for (const Case& r : refused) {
        try {
            open(r.params, "Default");
            // Reached only when the connection was made, which is the failure in these cases.
            ADD_FAILURE() << "connected with " << r.params.join(';').toStdString();
        } catch (const db::EDatabaseError& e) {
            EXPECT_TRUE(e.Message().startsWith(QLatin1String(r.error))) << e.Message().toStdString();
        }
    }
    // SQLite creates a missing file on opening by default, so the refusal must also leave nothing
    // on disk.
    EXPECT_FALSE(QFileInfo::exists(dir.Path("outro.db")));
    // Without a user name, the connection is the schema owner's that the routine library names.
    trtest::ScopedRegistry registry;
    // The owner is set before TestDb opens its connection, which then takes the name in upper
    // case.
    db::sqlite::Registry::Global().schemaOwner = QStringLiteral("Dono");
    TestDb owner;
    EXPECT_EQ(owner.conn->UserName(), "DONO");
}

} // namespace

namespace {

// A routine may run SQL on the connection that is calling it, even the very statement in progress.
// The outer call raises depth to 1 and runs the statement again; the inner call sees that and
// returns 1, and the outer one returns 1 + 1 = 2.
TEST(Session, RoutinesMayReenterTheirConnection)
{
    trtest::ScopedRegistry registry;
    // The routine holds this pointer by reference, since it is registered before the connection
    // exists. It must be set before the first statement that calls the routine.
    db::sqlite::SqliteConnection* conn = nullptr;
    int depth = 0;
    const QString sql = QStringLiteral("SELECT VORTA.REENTRA X FROM DUAL");
    db::sqlite::Registry::Global().Add(
        trtest::Function("VORTA.REENTRA", {}, db::sqlite::SqlType::Number, [&](const std::vector<db::Value>&) {
            if (depth++ > 0) {
                --depth;
                return db::Value(int64_t(1));
            }
            // the same statement while it runs, then caches dropped under the running one
            db::ResultSet inner = conn->Execute(sql, {});
            // The outer statement is still being stepped, so it must survive the loss of its cache
            // entry.
            conn->ResetCaches();
            --depth;
            return db::Value(trtest::Num(inner.rows[0][0]) + 1);
        }));
    trtest::TestDb db;
    conn = db.conn.get();
    EXPECT_EQ(db.Rows(sql), "2");
    // The second run shows that the connection still works after the reset; depth is back at 0, so
    // the result is again 2.
    EXPECT_EQ(db.Rows(sql), "2");
}

} // namespace
