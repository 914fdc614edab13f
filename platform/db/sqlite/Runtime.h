// Run-time contract of the SQLite engine that speaks the Oracle dialect: per-connection session
// state, the registry of server routines, and the SQL functions (ora_*) that the translator's
// output calls. The translator emits calls to these names; OraFunctions.cpp implements them.
//
// Storage conventions (what the emitted SQL and the functions agree on):
//   NUMBER   -> INTEGER or REAL (NUMERIC affinity); amounts are snapped to their decimal value
//   VARCHAR2 -> TEXT, never '' (the empty text is NULL everywhere)
//   DATE     -> TEXT 'YYYY-MM-DD HH:MM:SS' (canonical form, sorts and compares as text)
//   BLOB     -> BLOB
//
// SQL functions registered on every connection by RegisterOracleFunctions (x, y: any value;
// n: NUMBER; d: DATE; s: text; errors are raised as "ORA-nnnnn: text" SQLite errors):
//   implicit conversions, applied by the translator where Oracle converts implicitly:
//     ora_num(x)   NULL, a number, or text (blanks around allowed, NLS decimal character) -> number;
//                  otherwise "ORA-01722: invalid number"
//     ora_date(x)  NULL, canonical date text, or text in the session's NLS_DATE_FORMAT -> canonical text
//     ora_char(x)  number -> Oracle's text of it (NLS decimal character, "1,5", ",5", "-2"),
//                  date -> text in NLS_DATE_FORMAT, text unchanged
//   operators:
//     ora_concat(x, ...)   || : NULL counts as empty, numbers/dates through ora_char, '' -> NULL
//     ora_add(x,y) ora_sub(x,y) ora_mul(x,y) ora_div(x,y) ora_neg(x)
//                          exact for values of up to 6 decimals (0.1 + 0.2 - 0.3 = 0); NULL
//                          propagates; text converted as ora_num; ORA-01476 for division by zero
//     ora_date_add(d, n)   date + days (also date - n as ora_date_add(d, -n))
//     ora_date_diff(d, d)  days between two dates (fraction = time)
//   aggregate:
//     ora_sum(x)           exact sum (see ora_add); NULL when every value is NULL or no rows
//   functions (Oracle semantics, '' results become NULL):
//     ora_substr(s, pos [, len])  ora_instr(s, sub [, pos [, occurrence]])  ora_length(s)
//     ora_upper(s)  ora_lower(s)  ora_initcap(s)     (accented letters too)
//     ora_trim(s)  ora_ltrim(s [, set])  ora_rtrim(s [, set])
//     ora_lpad(s, n [, pad])  ora_rpad(s, n [, pad])  ora_replace(s, from [, to])
//     ora_to_char(x [, fmt [, nlsparams]])   numbers ('09', 'FM999G999D00', ...) and dates
//                                            (dd mm yyyy yy hh24 hh mi ss month mon day dy fm ...),
//                                            nlsparams "nls_date_language=Portuguese|Spanish|English"
//     ora_to_date(s [, fmt [, nlsparams]])  ora_to_number(x [, fmt [, nlsparams]])
//     ora_trunc_num(n [, places])  ora_round_num(n [, places])
//     ora_trunc_date(d [, fmt])    ora_round_date(d [, fmt])   (fmt: DD, MM, MON, MONTH, YYYY, YEAR...)
//     ora_sign(n)  ora_mod(n, m)  ora_abs(n)
//     ora_last_day(d)  ora_add_months(d, n)
//     ora_greatest(x, ...)  ora_least(x, ...)   (NULL when any argument is NULL)
//     ora_like_low(p [, esc])  ora_like_high(p [, esc])   bounds of the texts LIKE p can match:
//                          every match m has low <= m < high in binary order (valid UTF-8)
//     ora_sysdate()   the local clock to the second, as canonical text
//     ora_user()      the connection's user, in capitals
//   server routines from the Registry: a routine named "SCHEMA.PKG.NAME" is the SQL function
//   RoutineSqlName("SCHEMA.PKG.NAME"); its arguments arrive converted to the declared types.
#pragma once

#include "db/CanonicalDate.h"
#include "db/oracle/Nls.h"
#include "db/oracle/Routines.h"
#include "db/Value.h"

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace db::sqlite {

using oracle::NlsSettings;

// State of one connection, reachable from every SQL function and routine of that connection.
struct SessionState {
    sqlite3* db = nullptr;
    QString userName;     // in capitals
    QString sessionName;  // session of the database layer
    NlsSettings nls;

    // Per-connection state of routine libraries (a server package's variables), by key. Found
    // without building a string, and the package asked for last without hashing its name:
    // routines ask for it on every call, tens of thousands of times in one report.
    template <class T>
    T& Slot(std::string_view key)
    {
        if (lastSlot_ && key == lastKey_)
            return *static_cast<T*>(lastSlot_);
        auto it = slots_.find(key);
        if (it == slots_.end())
            it = slots_.emplace(std::string(key), std::shared_ptr<void>(new T(), [](void* v) { delete static_cast<T*>(v); }))
                     .first;
        lastKey_.assign(key);
        lastSlot_ = it->second.get();
        return *static_cast<T*>(lastSlot_);
    }

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::shared_ptr<void>, KeyHash, std::equal_to<>> slots_;
    std::string lastKey_;
    void* lastSlot_ = nullptr;  // shared with the map, which never drops a slot
};

using oracle::SqlType;

struct CallContext {
    SessionState& session;
    sqlite3* db() const { return session.db; }
};

// A server routine as the engine runs it: its declaration and the C++ that implements it.
struct Routine : oracle::RoutineSignature {
    // Arguments arrive converted: Number -> int64_t/double, Varchar2 -> QString, Date -> DateValue.
    // Throw db::EDatabaseError("ORA-nnnnn: ...") to fail the statement.
    std::function<Value(CallContext&, const std::vector<Value>&)> impl;
};

using oracle::RoutineSqlName;

// Routines and hooks of a routine library (the accounting database), installed by the driver on
// every connection it opens to one of the library's databases. Register before connections are
// opened. The global registry is the routine directory of every engine's front end.
class Registry : public oracle::RoutineDirectory {
public:
    static Registry& Global();

    void Add(Routine routine);  // replaces a routine of the same name
    const Routine* Find(const QString& name) const;  // name compared without regard to case
    std::vector<const Routine*> All() const;
    const oracle::RoutineSignature* FindRoutine(const QString& name) const override { return Find(name); }

    // Called when a connection opens with a user name (checks the password; throws
    // EDatabaseError "ORA-01017: invalid username/password; logon denied").
    std::function<void(CallContext&, const QString& user, const QString& password)> logonHook;
    // SET ROLE role IDENTIFIED BY password (throws "ORA-01979: ..." for a wrong password).
    std::function<void(CallContext&, const QString& role, const QString& password)> setRoleHook;
    // Runs on every new connection after the functions are installed (session defaults).
    std::vector<std::function<void(CallContext&)>> connectHooks;
    // The user of a connection opened without a user name: the owner of the library's schema.
    QString schemaOwner;
    // Whether a database is one of the library's (its schema says so); without it, every one is.
    // Other databases get none of the routines and hooks above.
    std::function<bool(sqlite3*)> recognises;
    bool Recognises(sqlite3* db) const { return !recognises || recognises(db); }

    // Registers every routine as an SQL function of `db` (done by the driver on open).
    void Install(sqlite3* db, SessionState& state) const;

private:
    std::vector<Routine> routines_;
};

// Installs the ora_* functions on a connection and makes its LIKE case-sensitive, as Oracle's.
void RegisterOracleFunctions(sqlite3* db, SessionState& state);

} // namespace db::sqlite
