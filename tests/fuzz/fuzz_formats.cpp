// libFuzzer target: the run-time's text parsers, the format models and values of TO_NUMBER,
// TO_DATE and TO_CHAR. The input is "value\nformat"; each function gets both.
#include "FuzzSupport.h"

#include "db/sqlite/Runtime.h"

#include <sqlite3.h>

namespace {

// One in-memory connection serves all inputs of the process. `state` is static because the
// functions are registered with it and used for as long as the connection lives.
sqlite3* Db()
{
    static db::sqlite::SessionState state;
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        state.db = d;
        state.userName = QStringLiteral("VORTA");
        db::sqlite::RegisterOracleFunctions(d, state);
        return d;
    }();
    return db;
}

// SQLite copies both texts, and their lengths are passed, so zero bytes inside the input do not
// cut them short. The loop ends on the last row and on an error alike.
void Eval(sqlite3_stmt* st, const QByteArray& value, const QByteArray& format)
{
    sqlite3_bind_text(st, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, format.constData(), int(format.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Returning -1 tells libFuzzer to keep the input out of its corpus.
    if (size > 4000)
        return -1;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    // Only the first line break separates: "12\nA\nB" gives value "12" and format "A\nB". Without
    // one, the whole input is the value.
    const qsizetype cut = input.indexOf('\n');
    const QByteArray value = cut < 0 ? input : input.left(cut);
    const QByteArray format = cut < 0 ? QByteArray() : input.mid(cut + 1);
    static const char* const kCalls[] = {
        "SELECT ora_to_number(?1, ?2)",
        "SELECT ora_to_date(?1, ?2)",
        "SELECT ora_to_char_num(ora_to_number(?1), ?2)",
        "SELECT ora_to_char_date(ora_date('2024-02-29 13:45:59'), ?2)",
        "SELECT ora_to_char_num(-1234567.891, ?2)",
        "SELECT ora_num(?1), ora_date(?1), ora_substr(?1, -3, 5), ora_lpad(?1, length(?2)), ora_instr(?1, ?2, -1, 2)",
    };
    for (const char* sql : kCalls) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(Db(), sql, -1, &st, nullptr) == SQLITE_OK)
            Eval(st, value, format);
        // Also reached when preparing failed; `st` is then null, which SQLite accepts.
        sqlite3_finalize(st);
    }
    return 0;
}
