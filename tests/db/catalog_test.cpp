// The catalog of global temporary tables holds data that the engine builds each connection's
// copy from: what a file holds is never run as SQL, and the catalog is not writable by hand.
#include "translator_support.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace {

using trtest::TestDb;

// Runs SQLite's own SQL on the file behind the driver's back, as a crafted file would hold it.
void Raw(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    // The text is copied before sqlite3_free releases the buffer it comes from; err stays null
    // when the SQL succeeds.
    const QString message = QString::fromUtf8(err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
    // Checked only after the handle is closed, since a failed ASSERT returns at once. It leaves
    // this helper alone, so the calling test carries on.
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Opens the file and drops the connection again. An empty result means it opened; exceptions other
// than EDatabaseError pass through to the test.
QString OpenError(const QString& path)
{
    try {
        db::sqlite::Open(path);
    } catch (const db::EDatabaseError& e) {
        return e.Message();
    }
    return {};
}

QString Quote(const QString& text)
{
    // Doubles each quote inside the literal, so x'y becomes 'x''y'. The copy is needed because
    // replace changes the string in place.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

TEST(Catalog, EntriesPlantedInTheFileNeverRun)
{
    struct Case {
        const char* what;
        QString definition;
    };
    TestDb db;
    db.Run("CREATE TABLE VORTA.KEEP (N NUMBER)");
    // The driver's connection is closed before the file is edited; each later Open then meets the
    // catalog as Raw left it.
    db.conn.reset();
    const QString planted = QFileInfo(db.Path()).dir().filePath(QStringLiteral("planted.db"));
    // ATTACH alone may leave no file on disk, so the CREATE TABLE forces a write: if planted.db
    // exists, the statements ran.
    const QString attach = QStringLiteral("ATTACH '%1' AS p; CREATE TABLE p.t (x); DROP TABLE \"VORTA.KEEP\"").arg(planted);
    const Case cases[] = {
        {"statements", attach},
        {"a table statement with more after it",
         QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS \"VORTA.X\" (A NUMBER); ") + attach},
        {"a column type that closes the statement",
         QStringLiteral(R"({"columns":[{"name":"A","type":"NUMBER); DROP TABLE \"VORTA.KEEP\"; --"}]})")},
        {"a default that is no literal",
         QStringLiteral(R"({"columns":[{"name":"A","type":"NUMBER","default":"1); DROP TABLE \"VORTA.KEEP\"; --"}]})")},
        {"not an object", QStringLiteral("[1, 2]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old GTT entries go first, so each case is the only one the engine finds and the
        // error can be tied to it.
        Raw(db.Path(), QStringLiteral("DELETE FROM ORA_CATALOG WHERE KIND = 'GTT';"
                                      "INSERT INTO ORA_CATALOG (NAME, KIND, DEFINITION) VALUES ('VORTA.X', 'GTT', %1)")
                           .arg(Quote(c.definition)));
        const QString error = OpenError(db.Path());
        EXPECT_TRUE(error.startsWith("ORA-00604")) << error;
        EXPECT_TRUE(error.contains("VORTA.X") && error.contains(db.Path())) << error;
        EXPECT_FALSE(QFileInfo::exists(planted));
    }

    // Names are only ever names: a column named like a statement is a column of that name.
    Raw(db.Path(), QStringLiteral("DELETE FROM ORA_CATALOG WHERE KIND = 'GTT';"
                                  "INSERT INTO ORA_CATALOG (NAME, KIND, DEFINITION) VALUES ('VORTA.X', 'GTT', %1)")
                       .arg(Quote(QStringLiteral(R"({"columns":[{"name":"A\" NUMBER); DROP TABLE \"VORTA.KEEP\"; --","type":"NUMBER"}]})"))));
    auto conn = db::sqlite::Open(db.Path());
    // A count of 0 needs the table to be there still, so this also covers the earlier cases whose
    // DROP TABLE would leave no planted.db behind.
    EXPECT_EQ(trtest::ShowRows(conn->Execute("SELECT COUNT(*) FROM VORTA.KEEP", {})), "0");
    // The JSON escapes decode to plain quotes. Put into a quoted identifier without doubling, the
    // first would end the name after A and let the DROP TABLE out.
    EXPECT_EQ(conn->Execute("SELECT * FROM VORTA.X", {}).columns.at(0).name, R"(A" NUMBER); DROP TABLE "VORTA.KEEP"; --)");
}

TEST(Catalog, TemporaryTableNamedAsAPermanentOneIsRefused)
{
    TestDb db;
    db.Run("CREATE TABLE VORTA.CONTAS (N NUMBER)");
    db.Run("INSERT INTO VORTA.CONTAS VALUES (1)");
    db.conn.reset();
    // its copy would hide the table: reads would see nothing, writes would be lost at the end of the session
    Raw(db.Path(), QStringLiteral(R"(INSERT INTO ORA_CATALOG VALUES ('VORTA.CONTAS', 'GTT', '{"columns":[{"name":"N","type":"NUMBER"}]}'))"));
    EXPECT_TRUE(OpenError(db.Path()).startsWith("ORA-00604"));
}

TEST(Catalog, EngineTablesRefuseWrites)
{
    TestDb db;
    db.Run("CREATE GLOBAL TEMPORARY TABLE VORTA.T (A NUMBER)");
    // The AUTOINCREMENT insert makes SQLite create sqlite_sequence with a row for S, which gives
    // the last two statements below a real target.
    db.conn->ExecNative("CREATE TABLE S (A INTEGER PRIMARY KEY AUTOINCREMENT); INSERT INTO S DEFAULT VALUES");
    // The same refusal must hold for lower case, DELETE without FROM, a statement inside a block,
    // and DDL as well as DML.
    const char* statements[] = {
        "INSERT INTO ORA_CATALOG (NAME, KIND, DEFINITION) VALUES ('VORTA.Y', 'GTT', 'DROP TABLE S')",
        "insert into ora_catalog values ('VORTA.Y', 'GTT', 'x')",
        "UPDATE ORA_CATALOG SET DEFINITION = 'DROP TABLE S' WHERE NAME = 'VORTA.T'",
        "DELETE ORA_CATALOG",
        "BEGIN DELETE FROM ORA_CATALOG; END;",
        "DROP TABLE ORA_CATALOG",
        "CREATE INDEX ORA_CATALOG_KIND ON ORA_CATALOG (KIND)",
        "DELETE FROM SQLITE_SEQUENCE",
        "UPDATE sqlite_sequence SET SEQ = 0",
    };
    for (const char* sql : statements)
        EXPECT_TRUE(db.Error(sql).startsWith("ORA-01031: insufficient privileges")) << sql << ": " << db.Error(sql);
    // reading it is harmless
    EXPECT_EQ(db.Rows("SELECT NAME, KIND FROM ORA_CATALOG"), "VORTA.T|GTT");
}

TEST(Catalog, TemporaryTablesWithKeysIndexesAndDefaultsReachEveryConnection)
{
    TestDb db;
    db.Run("CREATE GLOBAL TEMPORARY TABLE VORTA.T (A NUMBER NOT NULL, B VARCHAR2(10) DEFAULT 'x''y', "
           "C NUMBER(15,2) DEFAULT -1.5, PRIMARY KEY (A, B)) ON COMMIT DELETE ROWS");
    db.Run("CREATE UNIQUE INDEX VORTA.T_C ON VORTA.T (C)");
    // A default must be a literal: SYSDATE is refused at creation, and the final count of 0 shows
    // that no entry for VORTA.U stayed behind.
    EXPECT_TRUE(db.Error("CREATE GLOBAL TEMPORARY TABLE VORTA.U (D DATE DEFAULT SYSDATE)").startsWith("ORA-03001"));

    auto other = db.OpenAnother();
    // Only A is given, so the row shows that both defaults reached this copy: the doubled quote as
    // x'y and the signed number as -1.5.
    other->Execute("INSERT INTO VORTA.T (A) VALUES (1)", {});
    EXPECT_EQ(trtest::ShowRows(other->Execute("SELECT A, B, C FROM VORTA.T", {})), "1|x'y|-1.5");
    // the key and the index hold on the other connection's copy
    EXPECT_THROW(other->Execute("INSERT INTO VORTA.T (A, C) VALUES (1, 2)", {}), db::EDatabaseError);
    // The key (2, 'z') is new, but C falls back to -1.5, which the first row already holds, so
    // only the unique index can refuse this. The insert before it is the reverse: C is new and the
    // key (1, x'y) repeats.
    EXPECT_THROW(other->Execute("INSERT INTO VORTA.T (A, B) VALUES (2, 'z')", {}), db::EDatabaseError);
    // The index has a catalog row of its own, apart from its table's, so both drops below must
    // clear their entries for the count to reach 0.
    EXPECT_EQ(trtest::ShowRows(other->Execute(
                  "SELECT COUNT(*) FROM ORA_CATALOG WHERE NAME = 'VORTA.T_C' AND KIND = 'GTT INDEX'", {})),
              "1");

    db.Run("DROP INDEX VORTA.T_C");
    db.Run("DROP TABLE VORTA.T");
    EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM ORA_CATALOG"), "0");
}

} // namespace
