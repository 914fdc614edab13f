// libFuzzer target: statements run on a fresh seeded in-memory database, each with a short
// time limit. Errors are answers; crashes, sanitizer reports and hangs are findings.
#include "FuzzSupport.h"

#include "db/Value.h"
#include "db/sqlite/SqliteDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 20000)
        return -1;
    auto conn = db::sqlite::Open(QStringLiteral(":memory:"));
    for (const char* sql : fuzz::kSeedSchema)
        conn->Execute(QString::fromUtf8(sql), {});
    conn->SetStatementTimeout(250);
    // one statement per line, with :A bound to a number and :B to a text
    const std::vector<db::BoundParam> params = {{QStringLiteral("A"), 1.0}, {QStringLiteral("B"), QStringLiteral("1.1")}};
    for (const QString& sql : fuzz::Text(data, size).split(QLatin1Char('\n'))) {
        try {
            conn->Execute(sql, params);
        } catch (const db::EDatabaseError&) {
        }
    }
    return 0;
}
