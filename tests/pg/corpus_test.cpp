// One corpus of Oracle statements on both engines, in one test: the module's statements, those of
// the engine's case tables, and odd ones of our own (every number and date format on a grid of
// values, arithmetic at the edges of NUMBER, text functions on odd arguments, ROWNUM, hierarchies,
// recursive WITH queries). Each must give the same rows on the database file and on the server,
// or fail there with the same ORA- error; an internal error (ORA-00600) is a failure anywhere.
#include "db/translator_module_cases.h"
#include "db/translator_semantics_cases.h"
#include "driver_support.h"
#include "module_stand_ins.h"

#include <QStringList>
#include <optional>

namespace {

using db::BoundParam;

// The binds stay empty for statements without parameters, which is the bulk of the generated ones.
struct Statement {
    QString sql;
    std::vector<BoundParam> binds;
};

// What a statement gives: its rows, or the code of its error.
template <class Db>
QString Outcome(Db& db, const Statement& s)
{
    // The outcome is one text, so two engines agree when the texts are equal. Error messages may
    // differ in wording, hence only the code is kept, padded to five digits: 1476 becomes
    // ORA-01476. The opening words rows, error and internal are what the test sorts outcomes by.
    // Exceptions of other types are not caught here.
    try {
        return QStringLiteral("rows ") + trtest::ShowRows(db.Run(s.sql, s.binds));
    } catch (const db::EDatabaseError& e) {
        // the code, and for an internal error or one without a code what it was
        return e.OraCode() == 600 || e.OraCode() == 0 ? QStringLiteral("internal error ") + e.Message()
                                  : QStringLiteral("error ORA-%1").arg(e.OraCode(), 5, 10, QLatin1Char('0'));
    }
}

// Makes an SQL literal by doubling the quotes inside, so o'neil becomes 'o''neil'. The text is
// copied first because replace changes the string it is called on.
QString Quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// ---- the corpus ---------------------------------------------------------------------------

void Add(std::vector<Statement>& out, const QString& sql, std::vector<BoundParam> binds = {})
{
    out.push_back({sql, std::move(binds)});
}

// TO_CHAR and TO_NUMBER of numbers with every kind of format element.
void NumberFormats(std::vector<Statement>& out)
{
    // These go into the SQL unquoted, as number literals and the keyword NULL. Some sit on an
    // edge: 3999 is the largest number Oracle writes in Roman numerals and 4000 the first it does
    // not, and 999.995 rounds to 1000.00, which no longer fits 999D99.
    const char* values[] = {"0", "1", "-1", "0.5", "-0.5", "1.5", "2.5", "12.345", "-12.345", "999.995", "1234567.891",
                            "-0.001", "0.005", "1e10", "1e-10", "123456789012345", "9223372036854775807", "1e125",
                            "1.5e-130", "4000", "3999", "NULL"};
    // Odd combinations such as RNX, X9 and 9G9EEEE belong here as well: a model that both engines
    // refuse with the same code counts as agreement.
    const char* models[] = {"999", "FM999", "09", "0000", "FM0000", "990D00", "999D99", "FM999D99", "9D99", "FM990D00",
                            "9G999", "FM9G999", "999G999G990D00", "FM999G999G990D00", "99999999999999999990D00",
                            "S999", "999S", "999MI", "FM999MI", "999PR", "FM9,999.00", "L999D99", "FML999D99", "$999",
                            "B9999", "B90D99", "FMB999", "999V99", "9V9", "9D9EEEE", "FM9D99EEEE", "9EEEE", "RN",
                            "FMrn", "XXXX", "FM0XXX", "xx", "FMXXXXXXXXXXXXXXXX", "TM", "TM9", "FMTM", "9G9EEEE", "X9",
                            "RNX", "D99", "99D"};
    // Every value meets every model, so an element added to either list brings a whole row of new
    // statements.
    for (const char* v : values)
        for (const char* m : models)
            Add(out, QStringLiteral("SELECT TO_CHAR(%1, '%2') FROM DUAL").arg(QLatin1String(v), QLatin1String(m)));
    // The third argument sets a point for decimals and a comma for groups, whatever the session
    // uses, so FM999G999D00 reads as -1,234.50. The doubled quotes are for the SQL literal that
    // holds the settings.
    for (const char* m : {"FM999G999D00", "9G999D99", "L999D99"})
        Add(out, QStringLiteral("SELECT TO_CHAR(-1234.5, '%1', 'NLS_NUMERIC_CHARACTERS=''.,'' NLS_CURRENCY=''US$''') "
                                "FROM DUAL")
                     .arg(QLatin1String(m)));
    const char* texts[] = {"1.234,50", "12-", "FF", "03bf1", "1,2E+02", "12345", "  7 ", "abc", "<5>", "R$1,50", "-1,5e-3"};
    const char* readers[] = {"999G999D00", "99MI", "XX", "0XXXX", "9D9EEEE", "999V99", "999PR", "L9D99", "TM", "RN"};
    // Each text is read with each model, also those it was not written for. Pairs such as 'abc'
    // with 999G999D00 are there to compare how reading fails.
    for (const char* t : texts)
        for (const char* m : readers)
            Add(out, QStringLiteral("SELECT TO_NUMBER('%1', '%2') FROM DUAL").arg(QLatin1String(t), QLatin1String(m)));
}

// TO_CHAR and TO_DATE of dates with every kind of format element, in each date language.
void DateFormats(std::vector<Statement>& out)
{
    // The days are chosen for their edges. 2021-01-03 still lies in ISO week 53 of 2020, and
    // 2024-12-30 already in week 1 of 2025. The years 1 and 9999, a leap day and half past
    // midnight, which a 12-hour clock shows as 12:30, are the others.
    const char* dates[] = {"2024-03-05 14:07:09", "2021-01-03 00:00:00", "2024-12-30 23:59:59", "0001-01-01 00:00:00",
                           "9999-12-31 12:00:00", "2024-02-29 00:30:00", "2024-08-22 11:11:11"};
    const char* models[] = {"DD/MM/YYYY", "fmDD/MM/YYYY", "Month", "fmDay", "DY", "D DDD Q WW W IW", "J",
                            "HH:MI:SS AM", "hh12 a.m.", "SSSSS", "YYYY YYY YY Y", "Y,YYY", "RM", "fmrm", "DDTH",
                            "fmDDSPTH", "Ddsp", "YYYYSP", "Jsp", "IWTH", "MONTHTH", "\"de\" MON", "FXDD", "RRRR RR",
                            "fmDdspth \"of\" Month", "HH24SP:MISP:SSSPTH", "dd-Mon-yyyy hh24:mi", "XX"};
    for (const char* d : dates) {
        for (const char* m : models) {
            // The date is built with an explicit model, so the result does not hang on the
            // session's default date format.
            const QString date = QStringLiteral("TO_DATE('%1', 'YYYY-MM-DD HH24:MI:SS')").arg(QLatin1String(d));
            // The models go through Quoted as they are; the double quotes in some of them mark
            // literal text within a date model and need no doubling.
            Add(out, QStringLiteral("SELECT TO_CHAR(%1, %2) FROM DUAL").arg(date, Quoted(QLatin1String(m))));
        }
    }
    // The last language does not exist, so the engines have to agree on an unknown name too.
    for (const char* language : {"English", "Spanish", "Portuguese", "Klingon"})
        Add(out, QStringLiteral("SELECT TO_CHAR(DATE '2024-03-05', 'fmDay, DD Month YYYY DY MON', "
                                "'NLS_DATE_LANGUAGE=%1') FROM DUAL")
                     .arg(QLatin1String(language)));
    // Pairs of a text and the model it is read with. Some are valid at a limit, such as 2024-366,
    // the last day of a leap year, and some are not, such as 31/02/2024.
    const std::pair<const char*, const char*> reads[] = {
        {"05/03/2024", "DD/MM/YYYY"}, {"5-3-2024 14:07", "DD/MM/YYYY HH24:MI"}, {"05 de março de 2024", "DD \"de\" Month \"de\" YYYY"},
        {"05-III-2024", "DD-RM-YYYY"}, {"05 viii 2024", "DD RM YYYY"}, {"05TH", "DDTH"}, {"10 2024", "IW YYYY"},
        {"31/02/2024", "DD/MM/YYYY"}, {"2024-366", "YYYY-DDD"}, {"2460375", "J"}, {"02:30 PM", "HH:MI AM"},
        {"15/03/24", "FXDD/MM/YYYY"}, {"240315", "YYMMDD"}, {"01/01/0000", "DD/MM/YYYY"}, {"x", "DD"},
    };
    // The date is written back with all its fields, so the parts the text left out, such as the
    // day in '02:30 PM', are compared as well. The conversion is from UTF-8 because março has an
    // accent.
    for (const auto& [text, model] : reads)
        Add(out, QStringLiteral("SELECT TO_CHAR(TO_DATE(%1, %2), 'YYYY-MM-DD HH24:MI:SS') FROM DUAL")
                     .arg(Quoted(QString::fromUtf8(text)), Quoted(QString::fromUtf8(model))));
}

// Arithmetic and the number functions at the edges of NUMBER: exact decimals, 19 digits,
// overflow past 1E+126, results below 1E-130. (The file computes in binary floating point past
// 15 digits, the server in decimal: a 19-digit quotient differs, its reading must not.)
void Numbers(std::vector<Statement>& out)
{
    // Pairs of these cross the limits of NUMBER: 9e125 + 9e125 is 1.8e126, too large, and 1e-130 *
    // 0.1 is 1e-131, too small. Zero as the second operand brings in division by zero.
    const char* values[] = {"0", "1", "-1", "0.1", "0.2", "3", "-7", "1e125", "9e125", "1e-130", "1e-100",
                            "123456789.123456", "1e300", "NULL"};
    // The spaces around the operator matter: 1 minus -7 written without them would contain two
    // hyphens in a row, which start an SQL comment.
    for (const char* a : values)
        for (const char* b : values)
            for (const char* op : {"+", "-", "*", "/"})
                Add(out, QStringLiteral("SELECT %1 %2 %3 FROM DUAL").arg(QLatin1String(a), QLatin1String(op), QLatin1String(b)));
    // Single cases where engines tend to part ways. In Oracle MOD(-11, 4) is -3, with the sign of
    // the dividend, MOD(5, 0) is 5 and no error, and ROUND(-1250, -2) goes away from zero to
    // -1300. 9223372036854775807 is the largest 64-bit integer.
    for (const char* e : {"POWER(10, 125)", "POWER(10, 126)", "POWER(10, 400)", "POWER(10, -130)", "POWER(10, -131)",
                          "POWER(-2, 0.5)", "POWER(2, -1)", "POWER(0, -1)", "POWER(4, 0.5)", "SQRT(2)", "SQRT(-1)",
                          "MOD(-11, 4)", "MOD(5, 0)", "MOD(5.5, 2)", "ROUND(2.675, 2)", "ROUND(-1250, -2)",
                          "TRUNC(1234.5678, 2)", "ROUND(1e125, -124)", "CEIL(-2.1)", "FLOOR(2.9)", "ABS(-9e125)",
                          "SIGN(-0.0)", "TO_NUMBER(9223372036854775807)", "TO_NUMBER('9223372036854775807')",
                          "TO_NUMBER('-9223372036854775807')", "9223372036854775807 - 1", "-9223372036854775807 + 7", "TO_NUMBER('1e200')", "1e300 * 1e300", "-1e300 * 1e300",
                          "TO_CHAR(1e300 * 1e300, 'FM999G999D00')", "TO_CHAR(1e125)", "TO_CHAR(1e-130)",
                          "TO_CHAR(1e308)", "TO_CHAR(-1.5e-130)", "GREATEST(1, '5', 3)", "LEAST(2, 'x')",
                          "0.1 + 0.2 - 0.3", "1234.56 * 0.15", "1 / 3", "2 / 3 * 3", "7 / 0"})
        Add(out, QStringLiteral("SELECT %1 FROM DUAL").arg(QLatin1String(e)));
}

// Text functions on odd arguments: NULL, '', accented and wide characters, CHR(0), positions
// beyond the text, patterns without the groups asked for.
void Texts(std::vector<Statement>& out)
{
    // The CHR(0) items show whether a zero character cuts a text short: LENGTH('a' || CHR(0) ||
    // 'b') is 3 when it is kept. CHR(66560) lies beyond 16 bits and CHR(55296) is half of a
    // surrogate pair. Backslashes are doubled for C++ only; the SQL sees \d+.
    for (const char* e : {
             "CASE WHEN CHR(0) IS NULL THEN 1 ELSE 0 END", "LENGTH(CHR(0))", "ASCII(CHR(0))", "LENGTH('a' || CHR(0) || 'b')",
             "INSTR('a' || CHR(0) || 'b', CHR(0))", "REPLACE('a' || CHR(0) || 'b', CHR(0))", "CHR(0)",
             "CASE WHEN NVL(NULL, CHR(0)) = CHR(0) THEN 1 END", "CHR(65) || CHR(231) || CHR(66560)", "CHR(-1)", "CHR(55296)",
             "SUBSTR('ação', 2, 2)", "SUBSTR('abc', -5)", "SUBSTR('abc', 0)", "SUBSTR('abc', 2, -1)", "SUBSTR(12345, 2, 3)",
             "INSTR('banana', 'an', -1, 2)", "INSTR('banana', 'a', 1, 0)", "LPAD('x', 5, 'ab')", "RPAD('ação', 6, '*')",
             "LENGTH(LPAD('x', 5000))", "LPAD('x', -1)", "RPAD(NULL, 3)", "REPLACE('banana', 'a')", "REPLACE('aaa', 'a')",
             "TRANSLATE('ação', 'çã', 'ca')", "INITCAP('o''neil-smith x2y éDSON')", "UPPER('straße ção 𐐨')",
             "LOWER('ÁÉÍÓÚ')", "TRIM('  a b  ') || '|'", "TRIM(LEADING '0' FROM '000123')", "LTRIM('xyxaxy', 'xy')",
             "'' || NULL || ''", "CONCAT(NULL, NULL)", "NULLIF('a', 'a')", "DECODE(NULL, NULL, 'n', 'x')",
             "REGEXP_SUBSTR('abc123def', '\\d+', 1, 1, 'i', 1)", "REGEXP_SUBSTR('abc123def', '(\\d)+', 1, 1, 'i', 1)",
             "REGEXP_SUBSTR('abc123def', '\\d+', 1, 1, 'i', 0)", "REGEXP_INSTR('abc123def', '\\d+', 1, 1, 0, 'i', 1)",
             "REGEXP_SUBSTR('key=value', '(\\w+)=(\\w+)', 1, 1, NULL, 2)", "REGEXP_SUBSTR('a', '(')",
             "REGEXP_REPLACE('banana', '(an)', '<\\1>')", "REGEXP_COUNT('BaNaNa', 'n', 1, 'i')",
             "REGEXP_SUBSTR('abc', 'b', 1, 1, NULL, 10)", "REGEXP_SUBSTR('abc', 'b', 0)"})
        Add(out, QStringLiteral("SELECT %1 FROM DUAL").arg(QString::fromUtf8(e)));
}

// ROWNUM in every form Oracle accepts, hierarchies, recursive WITH queries.
void Queries(std::vector<Statement>& out)
{
    // Oracle numbers a row only as it passes the condition, so ROWNUM = 2 and ROWNUM > 1 find
    // nothing, while ROWNUM <> 3 stops after two rows. A plain row number given beforehand would
    // answer these differently.
    for (const char* c : {"ROWNUM = 1", "ROWNUM = 2", "ROWNUM > 1", "ROWNUM > 0", "ROWNUM >= 1", "ROWNUM >= 2",
                          "ROWNUM < 3", "ROWNUM <= 2", "ROWNUM <> 3", "ROWNUM != 1", "ROWNUM BETWEEN 1 AND 2",
                          "ROWNUM BETWEEN 2 AND 3", "2 < ROWNUM", "ROWNUM > -5 AND ROWNUM < 4", "ROWNUM > 1 OR ID = 1"}) {
        // ORDER BY sorts the rows after ROWNUM has picked them, so this form compares which rows
        // were taken and the count below how many.
        Add(out, QStringLiteral("SELECT ID FROM T WHERE %1 ORDER BY ID").arg(QLatin1String(c)));
        Add(out, QStringLiteral("SELECT COUNT(*) FROM T WHERE %1").arg(QLatin1String(c)));
    }
    // The value is bound as N while the text says :n, so the statement also covers parameter names
    // that differ in case.
    Add(out, QStringLiteral("SELECT ID FROM T WHERE ROWNUM <= :n ORDER BY ID"), {{"N", int64_t(3)}});
    // The CONTA queries walk the small tree made in SetUp; starting at 4 and following PAI upwards
    // gives 4, 2, 1. PRIOR 1 = 1 makes every row its own descendant, with and without NOCYCLE. In
    // the recursive sum N doubles from 0.5 until 128 is no longer below 100, which adds up to
    // 255.5.
    for (const char* q : {
             "SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 5",
             "SELECT COUNT(*), MAX(LEVEL), SUM(LEVEL) FROM (SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 3000)",
             "SELECT * FROM DUAL CONNECT BY PRIOR 1 = 1",
             "SELECT LEVEL FROM DUAL CONNECT BY PRIOR DUMMY = DUMMY AND LEVEL <= 3",
             "SELECT LEVEL FROM DUAL CONNECT BY NOCYCLE PRIOR 1 = 1",
             "SELECT LEVEL, SYS_CONNECT_BY_PATH(LEVEL, '/') FROM DUAL CONNECT BY LEVEL <= 4",
             "SELECT LEVEL FROM DUAL WHERE MOD(LEVEL, 2) = 0 CONNECT BY LEVEL <= 6",
             "SELECT LEVEL, LPAD(' ', 2 * (LEVEL - 1)) || NOME FROM CONTA START WITH PAI IS NULL CONNECT BY PRIOR ID = PAI",
             "SELECT SYS_CONNECT_BY_PATH(NOME, '/') FROM CONTA START WITH ID = 1 CONNECT BY PAI = PRIOR ID "
             "ORDER SIBLINGS BY NOME",
             "SELECT ID FROM CONTA START WITH ID = 4 CONNECT BY ID = PRIOR PAI",
             "SELECT COUNT(*) FROM CONTA CONNECT BY PRIOR 1 = 1",
             "SELECT ID FROM CONTA START WITH ID = 1 CONNECT BY NOCYCLE PRIOR 1 = 1 ORDER BY ID",
             "WITH H (ID, NIVEL, CAMINHO) AS (SELECT ID, 1, NOME FROM CONTA WHERE PAI IS NULL "
             "UNION ALL SELECT C.ID, H.NIVEL + 1, H.CAMINHO || '/' || C.NOME FROM CONTA C, H WHERE C.PAI = H.ID) "
             "SELECT NIVEL, CAMINHO FROM H ORDER BY CAMINHO",
             "WITH R (N, D, S) AS (SELECT 1, DATE '2024-01-31', 'x' FROM DUAL UNION ALL "
             "SELECT N + 1, ADD_MONTHS(D, 1), S || N FROM R WHERE N < 5) SELECT N, D, S FROM R",
             "WITH R (N) AS (SELECT 0.5 FROM DUAL UNION ALL SELECT N * 2 FROM R WHERE N < 100) SELECT SUM(N) FROM R",
             "WITH R (N) AS (SELECT 1 FROM DUAL UNION SELECT N + 1 FROM R WHERE N < 3) SELECT N FROM R",
         })
        Add(out, QString::fromUtf8(q));
}

// The statements of the engine's case tables, as they are written there.
void CaseTables(std::vector<Statement>& out)
{
    // Only the SQL of each case is used. What counts here is that the two engines agree, so the
    // results noted in the tables play no part.
    for (const auto& c : trtest::SemanticsCases())
        Add(out, QString::fromUtf8(c.sql));
    for (const auto& c : trtest::OuterJoinCases())
        Add(out, QString::fromUtf8(c.sql));
    // These are expected to fail, so it is their error codes that get compared.
    for (const auto& c : trtest::RefusedOuterJoinCases())
        Add(out, QString::fromUtf8(c.sql));
}

// The module's statements with the values the module binds to their parameters.
void ModuleStatements(std::vector<Statement>& out)
{
    // One list serves all the module's statements, so a statement is also handed names it does not
    // mention. The types vary on purpose of the binding: 1.0 is a double, int64_t(1) an integer,
    // and the branch code is a text with blanks around it.
    std::vector<BoundParam> binds = {
        {"P_DATA_INICIAL", db::DateValue{toolkit::EncodeDate(2024, 3, 1)}},
        {"P_CODIGO_EMPRESA", 1.0}, {"P_CODIGO_EMPRESA_MATRIZ", 1.0}, {"P_ORDEM", QStringLiteral("C")},
        {"classificacao", db::Value()}, {"P_NIVEL", db::Value()}, {"P_ENCERRAMENTO", QStringLiteral("N")},
        {"P_SEM_MOVIMENTO", QStringLiteral("N")}, {"P_TITULO", QStringLiteral("Balancete")},
        {"P_REFERENCIA", QStringLiteral("Referência: Março de 2024")}, {"P_IMPRIMIR_TEXTO", QStringLiteral("T")},
        {"CHAVE", int64_t(1)}, {"DADOS", QStringLiteral("3")}, {"CODIGO_EMPRESA", int64_t(1)},
        {"DATA", db::DateValue{toolkit::EncodeDate(2024, 3, 5)}}, {"MENSAGEM", QStringLiteral("ORA-00001: x")},
        {"EMPRESA", 1.0}, {"1", QStringLiteral("ORA-20001: CTB_ONLINE")},
        {"DATA_INICIAL", db::DateValue{toolkit::EncodeDate(2024, 3, 1)}}, {"CODIGO_FILIAL", QStringLiteral(" 2 ")},
    };
    // QMap iterates in key order, so the statements run in the same order every time.
    const QMap<QString, QString> statements = trtest::ModuleStatementsWithLookups();
    for (auto it = statements.begin(); it != statements.end(); ++it)
        out.push_back({it.value(), binds});
}

// Holds both engines side by side with the same tables and rows, so that a difference in outcome
// comes from the engine and not from the data.
class EnginesCorpus : public ::testing::Test {
protected:
    // The order of the steps matters. The server side is a plain member and is connected before
    // this runs, so it can be asked for its user; the file is opened only after the stub routines
    // and the registry are in place.
    void SetUp() override
    {
        server_.withChildren = {1, 2, 5};
        server_.previousBalance = {{{3, 1}, 10.0}, {{4, 2}, 5.0}};
        server_.Install();  // before the file opens: it takes the routines it finds then
        // the file stands in for the accounting database, whose roles the server's stand-ins check
        db::sqlite::Registry::Global().recognises = nullptr;
        db::sqlite::Registry::Global().setRoleHook = nullptr;
        // and USER is the server's user on both
        db::sqlite::Registry::Global().schemaOwner = pg_.Rows(QStringLiteral("SELECT USER FROM DUAL"));
        file_.emplace();
        pg_.conn->Session().Script(QString::fromUtf8(pgtest::kModuleStandIns));
        // The two connections have different types, so both are cast to their common base to fit
        // one list. The module's tables are then created by the same call on either side.
        for (db::Connection* c : {static_cast<db::Connection*>(file_->conn.get()), static_cast<db::Connection*>(pg_.conn.get())})
            trtest::CreateModuleSchema(*c);
        pg_.conn->Session().Script(QString::fromUtf8(pgtest::kModuleRoleRights));
        trtest::CreateSemanticsTable(*file_);
        trtest::CreateSemanticsTable(pg_);
        trtest::CreateJoinTables(*file_);
        trtest::CreateJoinTables(pg_);
        // A tree for the hierarchy queries: 1 has the children 2 and 5, 2 has 3 and 4, and 6 is a
        // second root without children. The table is created first, as the statements run in the
        // order written.
        for (const char* s : {
                 "CREATE TABLE CONTA (ID NUMBER, PAI NUMBER, NOME VARCHAR2(30))",
                 "INSERT INTO CONTA VALUES (1, NULL, 'ATIVO')", "INSERT INTO CONTA VALUES (2, 1, 'CIRCULANTE')",
                 "INSERT INTO CONTA VALUES (3, 2, 'CAIXA')", "INSERT INTO CONTA VALUES (4, 2, 'BANCOS')",
                 "INSERT INTO CONTA VALUES (5, 1, 'NAO CIRCULANTE')", "INSERT INTO CONTA VALUES (6, NULL, 'PASSIVO')",
             }) {
            file_->Run(QString::fromUtf8(s));
            pg_.Run(QString::fromUtf8(s));
        }
    }

    // Members are destroyed in reverse order, so both databases go before the stub server and the
    // registry they were set up with.
    trtest::ScopedRegistry registry_;
    trtest::StubServer server_;
    // Optional because the file must not open when the fixture is constructed, but in the middle
    // of SetUp.
    std::optional<trtest::TestDb> file_;
    pgtest::PgTestDb pg_;
};

TEST_F(EnginesCorpus, GiveTheSameRowsOrTheSameError)
{
    // The whole corpus runs against one pair of databases with no reset in between, so a statement
    // that changed rows would be felt by those after it, on both engines.
    std::vector<Statement> corpus;
    NumberFormats(corpus);
    DateFormats(corpus);
    Numbers(corpus);
    Texts(corpus);
    Queries(corpus);
    CaseTables(corpus);
    ModuleStatements(corpus);

    int differ = 0, internal = 0, failed = 0;
    for (const Statement& s : corpus) {
        const QString onFile = Outcome(*file_, s), onServer = Outcome(pg_, s);
        // Counted from the file's outcome. An internal error starts with another word and is not
        // included. The closing check wants fewer than a quarter of the corpus here; with 2000
        // statements that means at most 499.
        failed += onFile.startsWith(QLatin1String("error")) ? 1 : 0;
        // An internal error is bad even when both engines report the same one, so equal texts
        // alone do not let a statement pass.
        const bool bad = onFile.startsWith(QLatin1String("internal")) || onServer.startsWith(QLatin1String("internal"));
        if (onFile == onServer && !bad)
            continue;
        (bad ? internal : differ)++;
        // ADD_FAILURE does not stop the test, so one run lists every statement that differs, with
        // both outcomes.
        ADD_FAILURE() << s.sql << "\n  file:   " << onFile << "\n  server: " << onServer;
    }
    EXPECT_EQ(differ + internal, 0) << "of " << corpus.size() << " statements";
    // the corpus is mostly statements that run, not errors that agree
    EXPECT_LT(failed, int(corpus.size()) / 4) << failed << " of " << corpus.size() << " fail on both engines";
}

} // namespace
