// The shared database routines against a real database file, through the module's Data_Base.
#include "ModuleFixture.h"

#include "data/U_Datamodule_Library.h"
#include "data/U_VORTA.h"
#include "common/TestSupport.h"
#include "toolkit/FormatSettings.h"

#include <QBuffer>

namespace {

using moduletest::ModuleDatabase;
using toolkit::Variant;

// Fixture for the routines, which take no connection of their own. SetUp fills the tables through
// `database`, and AssumeHostSession then puts `dataModule` on the session of database.Host(), so a
// routine called by a test finds the seeded rows.
class RoutinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        toolkit::DefaultFormatSettings().DecimalSeparator = ',';
        toolkit::DefaultFormatSettings().ThousandSeparator = '.';
        toolkit::DefaultFormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        // Head company 1 with branch company 2; company 3 is both a company of its own and
        // registered as a branch of 1; company 4 stands alone.
        Company(1, QStringLiteral("Comércio Ação Ltda"));
        Company(2, QStringLiteral("Filial Dois"));
        Company(3, QStringLiteral("Coligada Três"));
        Company(4, QStringLiteral("Padaria São João"));
        // Arguments run id, owner, company, branch code, affiliated. The next call therefore
        // registers company 3 under owner 1 with branch code 2 and coligada 1.
        Branch(1, 1, 2, 1, 0);
        Branch(2, 1, 3, 2, 1);
        dataModule.AssumeHostSession(&database.Host());
    }

    void Company(int code, const QString& name)
    {
        database.Run(QStringLiteral("INSERT INTO vorta_fis.empresa (codigo_empresa, razao_social) VALUES (:c, :n)"),
                     {{QStringLiteral("c"), db::Value{int64_t(code)}}, {QStringLiteral("n"), db::Value{name}}});
    }
    void Branch(int id, int owner, int company, int code, int affiliated)
    {
        // ativo and padrao are literal 1 in the statement, so a test that needs another value must
        // extend this helper.
        database.Run(QStringLiteral("INSERT INTO vorta_fis.filial (id_filial, codigo_empresa, codigo_empresa_filial, "
                                    "codigo_filial, ativo, padrao, coligada) VALUES (:i, :o, :c, :f, 1, 1, :a)"),
                     {{QStringLiteral("i"), db::Value{int64_t(id)}},
                      {QStringLiteral("o"), db::Value{int64_t(owner)}},
                      {QStringLiteral("c"), db::Value{int64_t(company)}},
                      {QStringLiteral("f"), db::Value{int64_t(code)}},
                      {QStringLiteral("a"), db::Value{int64_t(affiliated)}}});
    }

    // Members die in reverse order, so `dataModule`, which works on the host's session, goes
    // before `database`. The guard is built before SetUp changes the formats.
    ModuleDatabase database;
    TDataModule_Library dataModule;
    testsupport::FormatSettingsGuard formatSettings_;
};

TEST_F(RoutinesTest, NomeEmpresaCapitalisesOnlyAToZ)
{
    // Only the ASCII letters change: é, ç and ã stay small, so "Ação" gives "AçãO". The unknown
    // code 99 below gives an empty text, not an error.
    EXPECT_EQ(NomeEmpresa(1), QStringLiteral("COMéRCIO AçãO LTDA"));
    EXPECT_EQ(NomeEmpresa(99), QString());
    // Codes of 0 or less never reach the database: they work even without a connection.
    dataModule.Database1->Close();
    dataModule.Database1->SetParams({});
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(-1), QStringLiteral("<Todas>"));
}

TEST_F(RoutinesTest, EmpresaMatrizPrefersTheBranchRegistration)
{
    // Companies 2 and 3 resolve to owner 1 through their filial rows, although 3 also has its own
    // empresa row. Companies 1 and 4 are nobody's branch and give themselves; the unregistered 77
    // gives 0.
    struct Case {
        double code;
        int32_t head;
    } cases[] = {{2, 1}, {3, 1}, {1, 1}, {4, 4}, {77, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(EmpresaMatriz(c.code), c.head) << c.code;
}

TEST_F(RoutinesTest, GravaClausulaInPicksTheColumnByVariantType)
{
    // Acceptance goes by the exact variant type, not by whether the value is a number: SmallInt,
    // Integer and Byte pass, while ShortInt, Word, LongWord and Int64 are refused. The fractions
    // used are exact in binary, so even the Single shows as 1.5 without stray digits.
    struct Case {
        Variant value;
        const char* column;  // nullptr: rejected
        QString stored;
    } cases[] = {
        {Variant::SmallInt(-3), "NUMERO", "-3"},
        {Variant::Integer(70000), "NUMERO", "70000"},
        {Variant::Single(1.5f), "NUMERO", "1.5"},
        {Variant::Double(2.25), "NUMERO", "2.25"},
        {Variant::Currency(10.5), "NUMERO", "10.5"},
        {Variant::Byte(200), "NUMERO", "200"},
        {Variant::Date(toolkit::EncodeDate(2024, 3, 5)), "DATA", "2024-03-05 00:00:00"},
        {Variant::String(QStringLiteral("abc")), "CARACTER", "abc"},
        {Variant::UString(QStringLiteral("ação")), "CARACTER", "ação"},
        {Variant::Int64(5), nullptr, {}},
        {Variant::Boolean(true), nullptr, {}},
        {Variant::Null(), nullptr, {}},
        {Variant(), nullptr, {}},
        {Variant::OleStr(QStringLiteral("x")), nullptr, {}},
        {Variant::ShortInt(1), nullptr, {}},
        {Variant::Word(1), nullptr, {}},
        {Variant::LongWord(1), nullptr, {}},
    };
    for (const Case& c : cases) {
        // Only key 7 is written here, so clearing it empties the table and the counts below need
        // no filter by case.
        LimpaClausulaIn(7);
        const QString label = Variant::TypeName(c.value.Type());
        if (!c.column) {
            try {
                GravaClausulaIn(7, c.value);
                ADD_FAILURE() << "accepted " << label.toStdString();
            } catch (const toolkit::Exception& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Tipo de dado inválido!"));
            }
            // A refused value must leave no row behind, not even one with only its key.
            EXPECT_EQ(database.Scalar(QStringLiteral("select count(*) from vorta.clausula_in")), QStringLiteral("0"));
            continue;
        }
        GravaClausulaIn(7, c.value);
        const QString column = QString::fromLatin1(c.column);
        EXPECT_EQ(database.Scalar(QStringLiteral("select count(*) from vorta.clausula_in where chave = 7")), QStringLiteral("1"));
        // count(column) skips nulls, so the sum is 1 only when exactly one of the three columns is
        // filled. A value written to both numero and caracter would give 2.
        EXPECT_EQ(database.Scalar(QStringLiteral("select count(numero) + count(data) + count(caracter) from vorta.clausula_in")),
                  QStringLiteral("1"))
            << label.toStdString();
        // A column name cannot be a bound parameter, so it is put into the text; it comes from the
        // literals of the case table.
        db::ResultSet r = database.Run(QStringLiteral("select %1 from vorta.clausula_in").arg(column));
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(testsupport::Show(r.rows[0][0]), c.stored) << label.toStdString();
    }
}

// A desktop whose formats are not the session's: numbers and dates reach the key set as values.
TEST_F(RoutinesTest, GravaClausulaInStoresTheValueWhateverTheDesktopsFormats)
{
    for (const char* locale : {"en_US", "de_DE", "sv_SE"}) {
        // The guard lives for one pass of the loop, so each locale is set up anew.
        testsupport::FormatSettingsGuard desktop(toolkit::FormatSettings::ForLocale(QString::fromLatin1(locale)));
        // The short date format is set after the locale's settings, so it stays the same while the
        // locale's other formats vary.
        toolkit::DefaultFormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        LimpaClausulaIn(7);
        GravaClausulaIn(7, Variant::Double(2.25));
        GravaClausulaIn(7, Variant::Date(toolkit::EncodeDate(2024, 3, 5)));
        // Each pass stores two rows under the key, one with a number and one with a date; the null
        // test picks the right one.
        EXPECT_EQ(database.Scalar(QStringLiteral("select numero from vorta.clausula_in where numero is not null")),
                  QStringLiteral("2.25"))
            << locale;
        EXPECT_EQ(database.Scalar(QStringLiteral("select data from vorta.clausula_in where data is not null")),
                  QStringLiteral("2024-03-05 00:00:00"))
            << locale;
    }
}

TEST_F(RoutinesTest, CurrentCompanyLogoAndClock)
{
    // With no company set the result is still an Integer variant holding 0, not Null.
    EXPECT_EQ(EmpresaAtual().Type(), toolkit::VarType::Integer);
    EXPECT_EQ(EmpresaAtual().ToInt64(), 0);  // the host set none
    dataModule.SetEmpresa(1);
    EXPECT_EQ(EmpresaAtual().ToInt64(), 1);
    EXPECT_EQ(LogotipoEmpresa(), nullptr);  // company 1 has no logo

    // Width and height differ, so a swapped size would fail the comparison below.
    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "BMP");
    database.Run(QStringLiteral("UPDATE vorta_fis.empresa SET logotipo = :l WHERE codigo_empresa = 1"),
                 {{QStringLiteral("l"), db::Value{bmp}}});
    const std::unique_ptr<QImage> loaded = LogotipoEmpresa();
    // The caller owns the image; a null pointer means no logo and must be ruled out before the
    // size is read.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->size(), QSize(8, 4));

    database.Run(QStringLiteral("UPDATE vorta_fis.empresa SET logotipo = :l WHERE codigo_empresa = 1"),
                 {{QStringLiteral("l"), db::Value{QByteArray("not a bitmap")}}});
    EXPECT_EQ(LogotipoEmpresa(), nullptr);  // unreadable: no logo, no error

    const toolkit::TDateTime server = DataHoraServidor();
    // A TDateTime counts days, so 5.0 / 86400 allows five seconds between the two readings.
    EXPECT_NEAR(server, toolkit::Now(), 5.0 / 86400);
}

} // namespace
