// The database layer above the driver: named databases, handles, parameters and the client-side
// result set, driven through a scripted connection.
#include "db/Database.h"
#include "db/Identifiers.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "common/TestSupport.h"
#include "toolkit/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

using db::Value;

// A connection that answers every statement with a prepared result and remembers what it ran.
struct ScriptedConnection : db::Connection {
    // The flag behind `destroyed` must outlive the connection, since the destructor writes to it.
    explicit ScriptedConnection(QString session = QStringLiteral("Default"), bool* destroyed = nullptr)
        : session_(std::move(session)), destroyed_(destroyed) {}
    // Lets a test see whether a Database deleted a connection that it was only lent.
    ~ScriptedConnection() override
    {
        if (destroyed_)
            *destroyed_ = true;
    }
    QString SessionName() const override { return session_; }
    QString UserName() const override { return QStringLiteral("TESTER"); }
    // Hands out a copy of `next`, so the same answer repeats until the test changes it. The SQL
    // texts pile up in `statements`, while the parameters of the latest call replace the earlier
    // ones.
    db::ResultSet Execute(const QString& sql, const std::vector<db::BoundParam>& params) override
    {
        statements << sql;
        lastParams = params;
        return next;
    }

    QString session_;
    bool* destroyed_;
    QStringList statements;
    std::vector<db::BoundParam> lastParams;
    db::ResultSet next;
};

// Builds the answer to a SELECT; the cells of each row must stand in the order of `columns`. An
// empty `rows` is still a query, one that found nothing.
db::ResultSet Rows(std::vector<db::ColumnInfo> columns, std::vector<std::vector<Value>> rows)
{
    db::ResultSet r;
    r.isQuery = true;
    r.columns = std::move(columns);
    r.rows = std::move(rows);
    return r;
}

// The connection ScriptedDriver made last. It belongs to whoever received it from the driver, so
// this pointer dangles once that owner lets go.
ScriptedConnection* g_lastOwn = nullptr;
// Counts the connections opened through the driver; handles bound by a test do not pass there, so
// they leave it at 0.
int g_opened = 0;

db::ConnectionParams g_lastParams;

// Takes the place of the SQLite driver. The answer is marked as a query without columns or rows,
// so a Query can open on a new connection before the test has scripted anything.
std::unique_ptr<db::Connection> ScriptedDriver(const db::ConnectionParams& params)
{
    g_lastParams = params;
    auto c = std::make_unique<ScriptedConnection>(params.sessionName);
    c->next.isQuery = true;
    g_lastOwn = c.get();
    ++g_opened;
    return c;
}

// The tests share process-wide state: the default format settings, the registered driver and the
// counter. SetUp gives each test the same start, and TearDown registers the real SQLite driver
// again for tests that run later in the same program.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Separators are fixed here because the field texts depend on them: 1234.5 must read
        // 1234,5 whatever the machine's locale.
        toolkit::DefaultFormatSettings().DecimalSeparator = ',';
        toolkit::DefaultFormatSettings().ThousandSeparator = '.';
        db::RegisterDriver(db::Engine::Sqlite, &ScriptedDriver);
        g_opened = 0;
    }
    void TearDown() override
    {
        db::sqlite::RegisterDriver();
    }
    // As a member it exists before SetUp changes the separators and is destroyed after TearDown.
    testsupport::FormatSettingsGuard formatSettings_;
};

// Names come back in order of first appearance, in their first spelling, and once each without
// regard to case: :a, :B, :A gives a, B. The other cases hide colons in strings, a quoted
// identifier and comments; the doubled quote in 'it''s :no' does not end the string. Digits make a
// name too, as in :1.
TEST(ParseParamNames, FindsNamesOutsideStringsAndComments)
{
    struct Case {
        const char* sql;
        QStringList names;
    } cases[] = {
        {"select * from t where a = :a and b = :B and c = :A", {"a", "B"}},
        {"select ':x', \"col:y\" from t -- :z\n where d = :1 /* :w */", {"1"}},
        {"select 'it''s :no' from t where e = :Empresa", {"Empresa"}},
        {"BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;", {"empresa"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::ParseParamNames(QString::fromUtf8(c.sql)), c.names) << c.sql;
}

// The query is given just a name in another case and must reach the connection bound to Data_Base.
// An unknown name is no error when the Query is built, only when it opens.
TEST_F(QueryTest, ResolvesDatabaseByNameWithoutRegardToCase)
{
    db::Database database(QStringLiteral("Data_Base"));
    ScriptedConnection host;
    database.SetHandle(&host);
    host.next = Rows({{"X", db::FieldType::Float}}, {{Value{int64_t(1)}}});

    db::Query q(QStringLiteral("data_base"));
    q.SQL().Add(QStringLiteral("select 1 x from dual"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("x")).AsInteger(), 1);
    EXPECT_EQ(host.statements.size(), 1);

    db::Query lost(QStringLiteral("nowhere"));
    lost.SQL().Add(QStringLiteral("select 1 from dual"));
    EXPECT_THROW(lost.Open(), db::EDatabaseError);
}

// A handle set from outside stays the caller's: the database may detach from it but must not
// delete it, connect by itself, or run AfterConnect.
TEST_F(QueryTest, BoundHandleIsNeverClosedAndRunsNoAfterConnect)
{
    bool destroyed = false;
    auto host = std::make_unique<ScriptedConnection>(QStringLiteral("Default"), &destroyed);
    int afterConnect = 0;
    {
        // Lives in an inner block so that its destructor runs while `host` still exists and the
        // flag can be checked afterwards.
        db::Database database(QStringLiteral("Data_Base"));
        database.AfterConnect = [&](db::Database*) { ++afterConnect; };
        database.SetHandle(host.get());
        EXPECT_TRUE(database.Connected());
        EXPECT_TRUE(database.HandleIsBound());
        database.Close();
        EXPECT_FALSE(database.Connected());
        // Bound once more after Close, so the destructor also meets a database with a handle.
        database.SetHandle(host.get());
    }
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(afterConnect, 0);
    EXPECT_EQ(g_opened, 0);
}

// The database expects the session Default here, the name the other tests' connections carry. A
// handle named Other is refused and must not stay behind half attached.
TEST_F(QueryTest, RefusesHandleOfAnotherSession)
{
    db::Database database(QStringLiteral("Data_Base"));
    ScriptedConnection foreign(QStringLiteral("Other"));
    EXPECT_THROW(database.SetHandle(&foreign), db::EDatabaseError);
    EXPECT_FALSE(database.Connected());
}

// Opening a query connects its database on demand, and AfterConnect is part of connecting: when it
// throws, Open fails and the database must be closed again, or the next attempt would use a
// connection whose setup never finished.
TEST_F(QueryTest, OwnConnectionRunsAfterConnectOnceAndFailureLeavesItClosed)
{
    db::Database database(QStringLiteral("Data_Base"));
    database.SetParams({QStringLiteral("SERVER NAME=x.db")});
    int calls = 0;
    database.AfterConnect = [&](db::Database* sender) {
        ++calls;
        EXPECT_EQ(sender, &database);
        // Fails the first connect only, so calls goes 1 (refused), then 2 (accepted).
        if (calls == 1)
            throw db::EDatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role 'VORTA_USER'"));
    };
    db::Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("select 1 from dual"));
    EXPECT_THROW(q.Open(), db::EDatabaseError);
    EXPECT_FALSE(database.Connected());

    // Cleared so that a non-null pointer after the next Open proves the driver was called again.
    g_lastOwn = nullptr;
    q.Open();  // second attempt connects again and succeeds
    EXPECT_EQ(calls, 2);
    ASSERT_NE(g_lastOwn, nullptr);
    // Closing the query leaves the database connected, so reopening must not raise calls above 2.
    q.Close();
    q.Open();
    EXPECT_EQ(calls, 2);  // still the same connection
}

TEST_F(QueryTest, ParamsOfAConnectedDatabaseCannotChange)
{
    db::Database database(QStringLiteral("Data_Base"));
    ScriptedConnection host;
    database.SetHandle(&host);
    // Caught by hand rather than with EXPECT_THROW because the message text is checked as well.
    try {
        database.SetParams({QStringLiteral("LANGUAGE=2")});
        FAIL() << "changing the parameters of an open database must fail";
    } catch (const db::EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot perform this operation on an open database"));
    }
    // Detaches the handle first; once closed, the database accepts parameters again.
    database.SetHandle(nullptr);
    database.Close();
    database.SetParams({QStringLiteral("LANGUAGE=2"), QStringLiteral("Default Company=7")});
    // Parameter names match without regard to case and may contain a space; a missing one reads as
    // empty text, not as an error.
    EXPECT_EQ(database.ParamValue(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("7"));
    EXPECT_EQ(database.ParamValue(QStringLiteral("missing")), QString());
}

TEST_F(QueryTest, ClosingDatabaseClosesItsQueries)
{
    db::Database database(QStringLiteral("Data_Base"));
    ScriptedConnection host;
    database.SetHandle(&host);
    host.next = Rows({{"A", db::FieldType::Float}}, {{Value{1.5}}});
    // One query finds the database by name and the other is given it directly; closing the
    // database must reach both.
    db::Query a(QStringLiteral("DATA_BASE")), b(database);
    a.SQL().Add(QStringLiteral("select a from t"));
    b.SQL().Add(QStringLiteral("select a from t"));
    a.Open();
    b.Open();
    database.Close();
    EXPECT_FALSE(a.Active());
    EXPECT_FALSE(b.Active());
}

// The SQL has four placeholders but three names, since :codigo_empresa and :CODIGO_EMPRESA are one
// parameter. Values reach the connection in order of first appearance: codigo_empresa, texto, dia.
TEST_F(QueryTest, OneValuePerNameAndUnsetParamsBindNull)
{
    db::Database database(QStringLiteral("Data_Base"));
    ScriptedConnection host;
    database.SetHandle(&host);
    host.next = Rows({{"N", db::FieldType::Float}}, {});

    db::Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("select codigo_empresa n from vorta_fis.filial where codigo_empresa_filial = :codigo_empresa"));
    q.SQL().Add(QStringLiteral("union all select codigo_empresa from vorta_fis.empresa where codigo_empresa = :CODIGO_EMPRESA and x = :texto and d = :dia"));
    // ASSERT rather than EXPECT: the lines below rely on these three parameters.
    ASSERT_EQ(q.Params().size(), 3u);
    q.ParamByName(QStringLiteral("Codigo_Empresa")).SetAsFloat(5);
    q.ParamByName(QStringLiteral("TEXTO")).SetAsString(QString());
    q.Open();
    ASSERT_EQ(host.lastParams.size(), 3u);
    EXPECT_EQ(host.lastParams[0].value, Value{5.0});
    EXPECT_TRUE(db::IsNull(host.lastParams[1].value));  // empty text is NULL
    EXPECT_TRUE(db::IsNull(host.lastParams[2].value));  // never set
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_TRUE(q.Eof());

    // Changing the text closes the query and keeps the values of names that remain.
    q.SQL().Add(QStringLiteral("and y = :novo"));
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.ParamByName(QStringLiteral("codigo_empresa")).GetValue(), Value{5.0});
    // Asking for an unknown name throws; it does not add a parameter.
    EXPECT_THROW(q.ParamByName(QStringLiteral("nada")), db::EDatabaseError);
}

TEST_F(QueryTest, NavigationBookmarksAndCachedEdits)
{
    db::Database database(QStringLiteral("Data_Base"));
    ScriptedConnection host;
    database.SetHandle(&host);
    host.next = Rows({{"SEL", db::FieldType::Float}, {"NOME", db::FieldType::String}},
                     {{Value{int64_t(0)}, Value{QStringLiteral("a")}},
                      {Value{int64_t(0)}, Value{QStringLiteral("b")}},
                      {Value{int64_t(0)}, Value{}}});
    db::Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("select sel, nome from t"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 3);
    QStringList seen;
    // The usual walk: Eof turns true when Next is called on the last row, so all three rows are
    // seen. The NULL name reads as empty text.
    for (q.First(); !q.Eof(); q.Next())
        seen << q.FieldByName(QStringLiteral("NOME")).AsString();
    EXPECT_EQ(seen, (QStringList{"a", "b", ""}));

    q.First();
    q.Next();
    const db::Bookmark mark = q.GetBookmark();
    q.Last();
    // Last sets Eof at once while Next sets it after the last row, so a loop on Eof must begin
    // with First.
    EXPECT_TRUE(q.Eof());
    q.GotoBookmark(mark);
    EXPECT_EQ(q.Fields(1).AsString(), QStringLiteral("b"));

    EXPECT_THROW(q.Edit(), db::EDatabaseError);  // read-only without cached updates
    q.Close();
    // Set while the query is closed, then opened again: that second Open is the second statement
    // counted below.
    q.CachedUpdates = true;
    q.Open();
    q.Next();
    q.Edit();
    q.Fields(0).SetAsFloat(1);
    q.Post();
    // A second edit on the posted row: Cancel must go back to the posted 1, not to the 0 that was
    // fetched.
    q.Edit();
    q.Fields(0).SetAsFloat(5);
    q.Cancel();
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
    EXPECT_EQ(host.statements.size(), 2);  // edits never reach the database
    EXPECT_THROW(q.Fields(0).SetAsFloat(2), db::EDatabaseError);  // not in edit mode
}

// AsString uses the decimal separator without grouping; a DisplayFormat shapes DisplayText. In
// ",0.00" the comma asks for grouping and the point marks the decimals, and both print as the
// configured characters: 1.234,50.
TEST_F(QueryTest, FieldTextFollowsFormatSettings)
{
    db::Database database(QStringLiteral("Data_Base"));
    ScriptedConnection host;
    database.SetHandle(&host);
    host.next = Rows({{"VALOR", db::FieldType::Float}, {"NUM_TEXTO", db::FieldType::String}, {"NADA", db::FieldType::Float}},
                     {{Value{1234.5}, Value{QStringLiteral("abc")}, Value{}}});
    db::Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("select valor, num_texto, nada from t"));
    q.Open();
    db::Field& valor = q.FieldByName(QStringLiteral("valor"));
    EXPECT_EQ(valor.AsString(), QStringLiteral("1234,5"));
    valor.DisplayFormat = QStringLiteral(",0.00");
    EXPECT_EQ(valor.DisplayText(), QStringLiteral("1.234,50"));
    // Text that is no number throws, whereas NULL reads as 0 or as empty text; IsNull is what
    // tells NULL from a real zero.
    EXPECT_THROW(q.FieldByName(QStringLiteral("NUM_TEXTO")).AsFloat(), db::EDatabaseError);
    EXPECT_TRUE(q.FieldByName(QStringLiteral("NADA")).IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("NADA")).AsFloat(), 0.0);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NADA")).AsString(), QString());
}

// The query holds on to a database only while it is open, so the database can go away between two
// uses.
TEST_F(QueryTest, AQueryOutlivesTheDatabaseItFoundByName)
{
    auto first = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    ScriptedConnection host;
    first->SetHandle(&host);
    db::Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("delete vorta.clausula_in"));
    host.next.isQuery = false;
    q.ExecSQL();  // runs without keeping the database
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral("select 1 x from dual"));
    host.next.isQuery = false;  // the engine answers as if it were no query: the open fails
    EXPECT_THROW(q.Open(), db::EDatabaseError);
    // A failed Open must leave no entry here, or the database would still list a query that is not
    // open.
    EXPECT_TRUE(first->DataSets().empty());
    first.reset();

    // The next database of that name is the one the query finds.
    db::Database second(QStringLiteral("DATA_BASE"));
    ScriptedConnection other;
    second.SetHandle(&other);
    other.next = Rows({{"X", db::FieldType::Float}}, {{Value{int64_t(2)}}});
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 2);
    // This time the Open succeeded, so the query is listed with the database it found.
    EXPECT_EQ(second.DataSets().size(), 1u);
}

// Open looks past the leading comment, sees DELETE and refuses before the connection is asked.
// ExecSQL takes the same text and reports the count from the answer, 4.
TEST_F(QueryTest, OpenRefusesStatementsThatAreNotQueries)
{
    db::Database database(QStringLiteral("Data_Base"));
    ScriptedConnection host;
    database.SetHandle(&host);
    db::Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("/* x */ DELETE VORTA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    EXPECT_THROW(q.Open(), db::EDatabaseError);
    EXPECT_TRUE(host.statements.isEmpty());  // nothing ran
    host.next.isQuery = false;
    host.next.rowsAffected = 4;
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 4);
}

} // namespace

namespace {

// The text keeps its capitals, and spaces or a semicolon are allowed between the quotes. A double
// quote, a line break or an empty name is refused rather than escaped or altered.
TEST(QuoteIdentifier, KeepsTheTextOrRefusesIt)
{
    EXPECT_EQ(db::QuoteIdentifier(QStringLiteral("Abc123")), QStringLiteral("\"Abc123\""));
    EXPECT_EQ(db::QuoteIdentifier(QStringLiteral("a b;c")), QStringLiteral("\"a b;c\""));
    for (const QString& bad : {QStringLiteral("x\" OR \"1"), QStringLiteral("a\nb"), QStringLiteral("a\rb"), QString()})
        EXPECT_THROW(db::QuoteIdentifier(bad), db::EDatabaseError) << bad.toStdString();
}

} // namespace
