// A report fed by an open db::Query: the pipeline moves the query's rows, reads typed fields by
// name and signals its last record.
#include "ReportTestSupport.h"

#include "db/Connection.h"
#include "db/Database.h"
#include "db/Query.h"
#include "report/QueryPipeline.h"
#include "report/Report.h"
#include "toolkit/DateTime.h"
#include "toolkit/FormatSettings.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// Runs a report over a query whose connection answers every statement with one prepared result,
// whatever the SQL. Rows pass from that result through the database and query into the pipeline,
// which feeds the report's elements, and the printed texts are compared with the formatted values.
// The connection is attached to the database before the query opens, and closing the query at the
// end leaves the pipeline with nothing to read.
struct OneResultConnection : db::Connection {
    QString SessionName() const override { return QStringLiteral("Default"); }
    QString UserName() const override { return QStringLiteral("TESTER"); }
    db::ResultSet Execute(const QString&, const std::vector<db::BoundParam>&) override { return result; }
    db::ResultSet result;
};

TEST(QueryPipeline, ReportRunsOverTheQueryRows)
{
    // The format settings are shared state, so they are copied here and put back on the last line;
    // otherwise pt_BR would carry over into later tests.
    const toolkit::FormatSettings saved = toolkit::DefaultFormatSettings();
    toolkit::DefaultFormatSettings() = toolkit::FormatSettings::ForLocale("pt_BR");

    OneResultConnection connection;
    connection.result.isQuery = true;
    connection.result.columns = {{"CODIGO_EMPRESA", db::FieldType::Float},
                                 {"DATA", db::FieldType::DateTime},
                                 {"DESCRICAO_ERRO", db::FieldType::String}};
    for (int i = 1; i <= 3; ++i)
        connection.result.rows.push_back({db::Value{double(1000 * i)},
                                          db::Value{db::DateValue{toolkit::EncodeDate(2024, 3, i)}},
                                          db::Value{QString("erro %1").arg(i)}});
    // The query gets no pointer to the database; the name both are given is the only link between
    // them.
    db::Database database(QStringLiteral("Data_Base"));
    database.SetHandle(&connection);
    db::Query query(QStringLiteral("Data_Base"));
    query.SQL().Add("select * from vorta_fis.inconsistencia_contabilizacao");
    query.Open();

    Report report;
    report.SetShowCancelDialog(false);
    QueryPipeline pipeline(query, "Q_Relatorio");
    report.SetPipeline(&pipeline);
    report.Detail().SetHeight(0.2);
    auto add = [&](const char* field, const char* format, double left) {
        auto* text = report.Detail().AddDBText(field);
        text->SetDataField(field);
        text->SetDisplayFormat(format);
        text->SetBounds(left, 0, 1, 0.2);
    };
    // The column is declared in capitals, so this also checks that lookup ignores case. Under
    // pt_BR the value 1000.0 prints as 1.000.
    add("codigo_empresa", "#,##0", 0);
    add("DATA", "dd/mm/yyyy", 1.5);
    add("DESCRICAO_ERRO", "", 3);
    report.Footer().SetHeight(0.3);
    // The footer prints after the last detail row and must still read that record, which is why
    // "erro 3" ends the expected list twice.
    auto* last = report.Footer().AddDBText("last");
    last->SetDataField("DESCRICAO_ERRO");
    last->SetBounds(0, 0, 2, 0.2);
    int lastRecord = 0;
    pipeline.OnLast = [&] { ++lastRecord; };

    auto document = report.Generate();
    EXPECT_EQ(testreport::PageTexts(*document, 0),
              (QStringList{"1.000", "01/03/2024", "erro 1", "2.000", "02/03/2024", "erro 2", "3.000", "03/03/2024",
                           "erro 3", "erro 3"}));
    EXPECT_EQ(lastRecord, 1);
    EXPECT_EQ(pipeline.RecordCount(), 3);

    // a closed query is an empty pipeline
    query.Close();
    EXPECT_TRUE(pipeline.Eof());
    toolkit::DefaultFormatSettings() = saved;
}

} // namespace
