// Deterministic benchmark data: a chart of L leaf accounts in 5 levels, B branches, D days of E
// balanced entries each.
#pragma once

#include <QDate>
#include <QStringList>

#include <cstdint>

struct sqlite3;

namespace server {

class BookWriter;

struct BenchSize {
    int leaves = 2000;
    int branches = 10;
    int days = 1095;
    int entriesPerDay = 200;
};

inline const QDate kBenchFirstDay(2022, 1, 1);

// The largest sizes, each and in entries over all days.
inline constexpr BenchSize kBenchMax{1000000, 1000, 36500, 1000000};
inline constexpr int64_t kBenchMaxEntries = 100000000;

// Every size at least 1 and within the largest.
bool BenchSizeValid(const BenchSize& size);

// Fills an empty schema (the size must be valid) (tables only, inside the caller's transaction).
// The users named here may see the companies.
void FillBenchData(BookWriter& writer, const BenchSize& size, const QStringList& users);
void FillBenchData(sqlite3* db, const BenchSize& size, const QStringList& users);

} // namespace server
