/*
 * Generates a synthetic set of books: one main company and its branches, a five-level chart of
 * accounts, then balanced entries for each day. The size is checked before anything is written.
 * The codes of the leaf accounts are collected while the chart is written, and the entry items
 * pick from them at random. All draws come from one generator with a fixed seed, so adding,
 * removing or reordering a draw changes the data after it.
 */
#include "server/BenchData.h"

#include "server/DataWriter.h"

#include <vector>

namespace server {

namespace {

// A small linear congruential generator: the same data on every machine and every run.
struct Lcg {
    uint64_t state;
    uint32_t Next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The high 31 bits are kept because the low bits of such a generator repeat with short
        // periods.
        return uint32_t(state >> 33);
    }
    int Below(int n) { return int(Next() % uint32_t(n)); }
};

int Digits(int n)
{
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

} // namespace

bool BenchSizeValid(const BenchSize& size)
{
    const auto within = [](int value, int max) { return value >= 1 && value <= max; };
    // The product is widened to 64 bits: 36500 days of 1000000 entries pass the single limits but
    // would overflow an int.
    return within(size.leaves, kBenchMax.leaves) && within(size.branches, kBenchMax.branches) &&
           within(size.days, kBenchMax.days) && within(size.entriesPerDay, kBenchMax.entriesPerDay) &&
           int64_t(size.days) * size.entriesPerDay <= kBenchMaxEntries;
}

void FillBenchData(sqlite3* db, const BenchSize& size, const QStringList& users)
{
    DataWriter w(db);
    FillBenchData(w, size, users);
}

void FillBenchData(BookWriter& w, const BenchSize& size, const QStringList& users)
{
    if (!BenchSizeValid(size))
        throw db::EDatabaseError(QStringLiteral("tamanho inválido para os dados de desempenho"));
    w.Company(1, QStringLiteral("EMPRESA DE TESTE DE DESEMPENHO S.A."), QStringLiteral("11444777000161"), {});
    for (int b = 1; b <= size.branches; ++b) {
        w.Company(1 + b, QStringLiteral("EMPRESA DE TESTE - FILIAL %1").arg(b), {}, {});
        w.Branch(b, 1, 1 + b, b, true, true, false);
    }
    // Must follow the last company, since the grant covers only those written so far.
    w.GrantCompanies(users);

    // Levels 1-3: 5 groups of 2 of 4; level 4 nodes of 10 leaves spread over the 40 level-3 nodes.
    int64_t code = 1;
    std::vector<int64_t> leaves;
    leaves.reserve(size_t(size.leaves));
    // Both divisions round up, so the chart has room for every leaf: 2000 leaves need 200 level-4
    // nodes, 5 under each of the 40 level-3 nodes. With 15 leaves, only the first two level-3
    // nodes get a child, holding 10 and 5 leaves.
    const int level4 = (size.leaves + 9) / 10;
    const int perLevel3 = (level4 + 39) / 40;
    const int width4 = Digits(perLevel3);
    int leafLeft = size.leaves;
    int level4Left = level4;
    for (int g1 = 1; g1 <= 5; ++g1) {
        const QString c1 = QString::number(g1);
        w.Account(code++, 1, c1, QStringLiteral("GRUPO %1").arg(c1), {}, true);
        for (int g2 = 1; g2 <= 2; ++g2) {
            const QString c2 = c1 + QLatin1Char('.') + QString::number(g2);
            w.Account(code++, 1, c2, QStringLiteral("SUBGRUPO %1").arg(c2), {}, true);
            for (int g3 = 1; g3 <= 4; ++g3) {
                const QString c3 = c2 + QLatin1Char('.') + QString::number(g3);
                w.Account(code++, 1, c3, QStringLiteral("CONTA %1").arg(c3), {}, true);
                for (int g4 = 1; g4 <= perLevel3 && level4Left > 0; ++g4, --level4Left) {
                    const QString c4 = c3 + QLatin1Char('.') + QStringLiteral("%1").arg(g4, width4, 10, QLatin1Char('0'));
                    w.Account(code++, 1, c4, QStringLiteral("CONTA %1").arg(c4), {}, true);
                    for (int g5 = 1; g5 <= 10 && leafLeft > 0; ++g5, --leafLeft) {
                        const QString c5 = c4 + QLatin1Char('.') + QStringLiteral("%1").arg(g5, 3, 10, QLatin1Char('0'));
                        leaves.push_back(code);
                        w.Account(code, 1, c5, QStringLiteral("Conta analítica %1").arg(c5), QString::number(code), true);
                        ++code;
                    }
                }
            }
        }
    }

    Lcg rng{20220101};
    for (int d = 0; d < size.days; ++d) {
        const QDate day = kBenchFirstDay.addDays(d);
        for (int e = 0; e < size.entriesPerDay; ++e) {
            // 0 stands for the main company, whose items carry no branch; b from 1 up books in
            // company 1 + b with branch id b.
            const int branch = rng.Below(size.branches + 1);
            const std::optional<int64_t> id = branch == 0 ? std::nullopt : std::optional<int64_t>(branch);
            const int64_t entry = w.Entry(1 + branch, day, 1, QStringLiteral("Lançamento de teste"));
            const int debits = 1 + rng.Below(3);
            int64_t total = 0;
            for (int k = 0; k < debits; ++k) {
                const int64_t cents = 1 + rng.Below(1000000);
                total += cents;
                w.Item(entry, leaves[size_t(rng.Below(int(leaves.size())))], id, 'D', cents);
            }
            // One credit for the sum of the one to three debits keeps the entry balanced.
            w.Item(entry, leaves[size_t(rng.Below(int(leaves.size())))], id, 'C', total);
        }
    }
    w.Flush();
}

} // namespace server
