// libFuzzer target: any text through the translator (lexer, parser, checker, emitter) against
// a seeded schema. A database error is an answer; a crash, a sanitizer report or a hang is a finding.
#include "FuzzSupport.h"

#include "db/Value.h"
#include "db/sqlite/SqliteCatalog.h"
#include "db/sqlite/SqliteDriver.h"
#include "db/oracle/Translator.h"

#include <memory>

namespace {

db::sqlite::SqliteConnection& Seeded()
{
    static std::unique_ptr<db::sqlite::SqliteConnection> conn = [] {
        auto c = db::sqlite::Open(QStringLiteral(":memory:"));
        for (const char* sql : fuzz::kSeedSchema)
            c->Execute(QString::fromUtf8(sql), {});
        return c;
    }();
    return *conn;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 20000)
        return -1;
    db::sqlite::SqliteCatalog catalog(Seeded().Native());
    try {
        db::oracle::Translate(fuzz::Text(data, size), catalog);
    } catch (const db::EDatabaseError&) {
    }
    return 0;
}
