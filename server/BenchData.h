// Deterministic benchmark data: a chart of L leaf accounts in 5 levels, B branches, D days of E
// balanced entries each.
#pragma once

#include <QDate>

struct sqlite3;

namespace server {

struct BenchSize {
    int leaves = 2000;
    int branches = 10;
    int days = 1095;
    int entriesPerDay = 200;
};

inline const QDate kBenchFirstDay(2022, 1, 1);

// Fills an empty schema (tables only, inside the caller's transaction).
void FillBenchData(sqlite3* db, const BenchSize& size);

} // namespace server
