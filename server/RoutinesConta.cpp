// PKG_CONTA_CONTABIL: levels, sub-accounts and previous balances of the chart of accounts.
//
// SALDO_ANTERIOR is called once per account, branch and ancestor row of every trial balance, so
// it reads the running balance kept by the triggers (one index seek) through a statement prepared
// once per connection, and remembers its answers until the database changes.
#include "server/AccountFunctions.h"
#include "server/RoutineSupport.h"

#include "db/sqlite/NativeStatement.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace server::routines {

namespace {

using db::sqlite::CallContext;
using db::sqlite::Routine;
using db::sqlite::SqlType;

struct BalanceKey {
    int64_t account;
    int64_t branch;
    int64_t day;
    bool operator==(const BalanceKey&) const = default;
};

// Remembered balances in one open-addressed table: a lookup reads one place of a contiguous
// array, where a node-based map chases pointers through scattered memory (the report asks for
// every account and branch once per ancestor row). The place follows the account number, so the
// balances of neighbouring accounts lie side by side: the report walks the accounts of each
// ancestor in order, and a scattered table made each lookup a miss of the processor's cache.
class BalanceMemo {
public:
    const int64_t* Find(const BalanceKey& key) const
    {
        if (size_ == 0)
            return nullptr;
        for (size_t i = Hash(key) & mask_;; i = (i + 1) & mask_) {
            const Entry& e = entries_[i];
            if (!e.used)
                return nullptr;
            if (e.key == key)
                return &e.cents;
        }
    }

    void Insert(const BalanceKey& key, int64_t cents)
    {
        if ((size_ + 1) * 2 > entries_.size())
            Grow();
        size_t i = Hash(key) & mask_;
        while (entries_[i].used && !(entries_[i].key == key))
            i = (i + 1) & mask_;
        if (!entries_[i].used)
            ++size_;
        entries_[i] = {key, cents, true};
    }

    void Clear()
    {
        if (size_ == 0)
            return;
        std::fill(entries_.begin(), entries_.end(), Entry{});
        size_ = 0;
    }

private:
    struct Entry {
        BalanceKey key{};
        int64_t cents = 0;
        bool used = false;
    };

    // Eight places per account (the head office and the first branches side by side); the day
    // only shifts the whole run, a report asking for one day.
    static size_t Hash(const BalanceKey& k)
    {
        return size_t((uint64_t(k.account) << 3) + uint64_t(k.branch) + uint64_t(k.day) * 0x9E3779B97F4A7C15ull);
    }

    void Grow()
    {
        std::vector<Entry> old = std::move(entries_);
        entries_.assign(std::max<size_t>(8192, old.size() * 2), Entry{});
        mask_ = entries_.size() - 1;
        size_ = 0;
        for (const Entry& e : old)
            if (e.used)
                Insert(e.key, e.cents);
    }

    std::vector<Entry> entries_;
    size_t mask_ = 0;
    size_t size_ = 0;
};

// Per-connection state of the package: prepared statements and remembered answers.
struct AccountPackage {
    db::sqlite::NativeStatement balance;
    db::sqlite::NativeStatement children;
    unsigned dataVersion = 0;
    int64_t changes = -1;
    BalanceMemo balances;
    std::unordered_map<int64_t, bool> hasChildren;

    // Remembered answers hold while nothing has written to the database since they were read,
    // neither this connection nor another. They are used only inside a read transaction, whose
    // snapshot the data version describes; outside one (a statement that reads no table) the
    // version may be stale, and inside a write transaction (which may still roll back) nothing
    // is remembered.
    bool MemoValid(sqlite3* db)
    {
        if (sqlite3_txn_state(db, "main") != SQLITE_TXN_READ) {
            Forget();
            return false;
        }
        unsigned version = 0;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
        const int64_t total = sqlite3_total_changes64(db);
        if (version != dataVersion || total != changes) {
            Forget();
            dataVersion = version;
            changes = total;
        }
        return true;
    }

    void Forget()
    {
        balances.Clear();
        hasChildren.clear();
        changes = -1;
    }
};

AccountPackage& Package(CallContext& call)
{
    return call.session.Slot<AccountPackage>("VORTA_FIS.PKG_CONTA_CONTABIL");
}

// The package's statement, prepared on first use and kept for the connection's life.
db::sqlite::NativeStatement& Prepared(db::sqlite::NativeStatement& statement, sqlite3* db, const char* sql)
{
    if (!statement.Prepared())
        statement.Prepare(db, sql, -1, SQLITE_PREPARE_PERSISTENT);
    return statement;
}

int64_t ReadBalance(sqlite3* db, AccountPackage& pkg, int64_t account, int64_t branch, int64_t day)
{
    auto& st = Prepared(pkg.balance, db,
        "SELECT SALDO_CENTAVOS FROM \"VORTA_FIS.SALDO_CONTA_ACUMULADO\""
        " WHERE CODIGO_CONTA_CONTABIL = ?1 AND ID_FILIAL = ?2 AND DIA < ?3"
        " ORDER BY DIA DESC LIMIT 1");
    st.Bind(1, account).Bind(2, branch).Bind(3, day);
    const int64_t cents = st.Step() ? st.Int(0) : 0;
    st.Reset();
    return cents;
}

Value SaldoAnterior(CallContext& call, const std::vector<Value>& args)
{
    const auto account = IntArg(args[0]);
    const auto date = DayArg(args[1]);
    const auto selector = IntArg(args[2]);
    if (!account || !date || !selector)
        return {};
    // Selector 1 is the head office (branch id null or 0, kept as 0); k > 1 is branch k - 1.
    const int64_t branch = *selector - 1;
    int64_t cents = 0;
    if (branch >= 0) {
        sqlite3* db = call.db();
        AccountPackage& pkg = Package(call);
        const int64_t day = date->toJulianDay();
        if (pkg.MemoValid(db)) {
            const BalanceKey key{*account, branch, day};
            if (const int64_t* known = pkg.balances.Find(key)) {
                cents = *known;
            } else {
                cents = ReadBalance(db, pkg, *account, branch, day);
                pkg.balances.Insert(key, cents);
            }
        } else {
            cents = ReadBalance(db, pkg, *account, branch, day);
        }
    }
    if (cents % 100 == 0)
        return cents / 100;
    return double(cents) / 100.0;
}

Value PossuiFilhos(CallContext& call, const std::vector<Value>& args)
{
    const auto account = IntArg(args[0]);
    if (!account)
        return {};
    sqlite3* db = call.db();
    AccountPackage& pkg = Package(call);
    const bool memo = pkg.MemoValid(db);
    if (memo) {
        auto found = pkg.hasChildren.find(*account);
        if (found != pkg.hasChildren.end())
            return int64_t(found->second ? 1 : 0);
    }
    // A sub-account's classification is the parent's followed by "." and more: it sorts after
    // "parent." and before "parent/" ('/' follows '.').
    auto& st = Prepared(pkg.children, db,
        "SELECT EXISTS (SELECT 1 FROM \"VORTA_FIS.CONTA_CONTABIL\" P, \"VORTA_FIS.CONTA_CONTABIL\" F"
        " WHERE P.CODIGO_CONTA_CONTABIL = ?1 AND F.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
        "   AND F.CLASSIFICACAO > P.CLASSIFICACAO || '.' AND F.CLASSIFICACAO < P.CLASSIFICACAO || '/')");
    st.Bind(1, *account);
    const bool has = st.Step() && st.Int(0) != 0;
    st.Reset();
    if (memo)
        pkg.hasChildren.emplace(*account, has);
    return int64_t(has ? 1 : 0);
}

} // namespace

void RegisterAccountPackage(db::sqlite::Registry& registry)
{
    Routine nivel;
    nivel.name = QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.NIVEL");
    nivel.args = {SqlType::Varchar2};
    nivel.result = SqlType::Number;
    nivel.deterministic = true;
    nivel.impl = [](CallContext&, const std::vector<Value>& args) -> Value {
        if (db::IsNull(args[0]))
            return {};
        return int64_t(NivelClassificacao(TextArg(args[0])));
    };
    registry.Add(std::move(nivel));

    Routine tamanho;
    tamanho.name = QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.CLASSIFICACAO");
    tamanho.args = {SqlType::Varchar2};
    tamanho.result = SqlType::Number;
    tamanho.deterministic = true;
    tamanho.impl = [](CallContext&, const std::vector<Value>& args) -> Value {
        if (db::IsNull(args[0]))
            return {};
        return int64_t(TamanhoClassificacao(TextArg(args[0])));
    };
    registry.Add(std::move(tamanho));

    Routine filhos;
    filhos.name = QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS");
    filhos.args = {SqlType::Number};
    filhos.result = SqlType::Number;
    filhos.impl = PossuiFilhos;
    registry.Add(std::move(filhos));

    Routine saldo;
    saldo.name = QStringLiteral("VORTA_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR");
    saldo.args = {SqlType::Number, SqlType::Date, SqlType::Number, SqlType::Any, SqlType::Any, SqlType::Any};
    saldo.minArgs = 3;
    saldo.result = SqlType::Number;
    saldo.impl = SaldoAnterior;
    registry.Add(std::move(saldo));
}

} // namespace server::routines
