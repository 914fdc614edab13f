// The registry of server routines and the trampoline that runs one as an SQLite function.
#include "NativeStatement.h"
#include "OraFunctions.h"

#include <cmath>
#include <memory>

namespace db::sqlite {

using namespace ora;

// Function-local statics are initialised once, in order, even with several threads calling. The
// registry is therefore built first and handed to oracle::SetRoutines before the first caller gets
// its reference.
Registry& Registry::Global()
{
    static Registry registry;
    static const bool declared = (oracle::SetRoutines(&registry), true);
    (void)declared;
    return registry;
}

// The name is stored in capitals, which lets the duplicate check be a plain equality. Adding
// "pkg.f" after "PKG.F" overwrites the earlier entry in place and keeps its position.
void Registry::Add(Routine routine)
{
    routine.name = routine.name.toUpper();
    for (auto& r : routines_) {
        if (r.name == routine.name) {
            r = std::move(routine);
            return;
        }
    }
    routines_.push_back(std::move(routine));
}

// The pointer refers into routines_, so an Add that grows the vector invalidates it; don't keep it
// across registrations.
const Routine* Registry::Find(const QString& name) const
{
    for (const auto& r : routines_)
        if (r.name.compare(name, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

// Pointers come in registration order and, like Find's, last only until routines_ changes.
std::vector<const Routine*> Registry::All() const
{
    std::vector<const Routine*> all;
    all.reserve(routines_.size());
    for (const auto& r : routines_)
        all.push_back(&r);
    return all;
}

namespace {

// The last date text an argument received and its value. A report passes one date to every
// call of a routine (one per account and branch), and reading the text each time cost more
// than the call itself. Only canonical texts are kept: they read alike whatever the session's
// date format, which may change between statements.
struct RememberedDate {
    std::string text;
    Value value;
};

// What one registered arity of a routine carries. The argument vector is reused from call to
// call so that a routine of numbers runs without allocating; a routine that calls itself through
// SQL gets a fresh vector for the nested call.
struct Binding {
    std::shared_ptr<const Routine> routine;
    SessionState* state = nullptr;
    std::vector<Value> args;
    // True while the implementation runs with args in use; CallRoutine reads it to detect a nested
    // call on the same binding.
    bool busy = false;
    std::vector<RememberedDate> dates;  // one per argument
};

// Tries the remembered text first, then the canonical form, then ToDate with the session's
// settings. Only the canonical step updates the memory; a text in the session's format is
// converted anew on each call.
Value DateArg(sqlite3_value* v, const SessionState& s, RememberedDate& remembered)
{
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        const std::string_view text = TextOf(v);
        // The empty check keeps a fresh entry, which holds no value yet, from matching an empty
        // argument.
        if (!remembered.text.empty() && text == remembered.text)
            return remembered.value;
        OraDate d;
        if (ParseCanonical(text.data(), int(text.size()), d)) {
            remembered.text.assign(text);
            remembered.value = DateValue{ToDateTime(d)};
            return remembered.value;
        }
    }
    OraDate d;
    if (!ToDate(v, s, d))
        return std::monostate{};
    return DateValue{ToDateTime(d)};
}

// Turns an SQLite argument into the Value type the routine declared. NULL becomes monostate for
// every declared type, so implementations must be ready for it.
Value ConvertArg(sqlite3_value* v, SqlType type, const SessionState& s, RememberedDate& remembered)
{
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL)
        return std::monostate{};
    switch (type) {
    case SqlType::Number: {
        const Num n = ToNum(v, s);
        // Integers stay int64_t rather than passing through double, which can't hold every integer
        // beyond 2^53.
        if (n.kind == Num::Int)
            return n.i;
        return n.d;
    }
    case SqlType::Varchar2: {
        std::string text;
        if (!ToCharText(v, s, text) || text.empty())
            return std::monostate{};
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    case SqlType::Date:
        return DateArg(v, s, remembered);
    case SqlType::Blob:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    case SqlType::Any:
        break;
    }
    // An argument declared Any follows its storage class. A date therefore arrives as a QString
    // with its stored text, not as a DateValue.
    switch (storage) {
    case SQLITE_INTEGER:
        return int64_t(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default: {
        const std::string_view text = TextOf(v);
        if (text.empty())
            return std::monostate{};
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    }
}

// The held alternative picks the branch, then the declared type decides on a conversion. An
// int64_t 5 from a routine declared Varchar2 goes out as text, and from one declared Date as a day
// count.
void SetResult(sqlite3_context* ctx, const Value& value, SqlType declared, const SessionState& s)
{
    if (const auto* i = std::get_if<int64_t>(&value)) {
        if (declared == SqlType::Varchar2) {
            ResultText(ctx, NumberText(*i));
        } else if (declared == SqlType::Date) {
            ResultDate(ctx, FromDateTime(double(*i)));
        } else {
            sqlite3_result_int64(ctx, *i);
        }
    } else if (const auto* d = std::get_if<double>(&value)) {
        if (declared == SqlType::Varchar2) {
            ResultText(ctx, NumberText(*d, DecimalChar(s)));
        } else if (declared == SqlType::Date) {
            ResultDate(ctx, FromDateTime(*d));
        } else {
            // Negative zero compares equal to 0, so this replaces -0.0 with plain 0.0.
            sqlite3_result_double(ctx, *d == 0 ? 0.0 : *d);
        }
    } else if (const auto* t = std::get_if<QString>(&value)) {
        // Empty text skips the number and date parsing and goes to ResultText, so it can't raise
        // the invalid number error.
        if (declared == SqlType::Number && !t->isEmpty()) {
            const QByteArray utf8 = t->toUtf8();
            Num n;
            if (!ParseNumberText(std::string_view(utf8.constData(), size_t(utf8.size())), DecimalChar(s), n))
                Fail(kInvalidNumber);
            ResultNum(ctx, n);
        } else if (declared == SqlType::Date && !t->isEmpty()) {
            const QByteArray utf8 = t->toUtf8();
            ResultDate(ctx, ParseDateText(std::string_view(utf8.constData(), size_t(utf8.size())), s));
        } else {
            const QByteArray utf8 = t->toUtf8();
            ResultText(ctx, utf8.constData(), size_t(utf8.size()));
        }
    } else if (const auto* dv = std::get_if<DateValue>(&value)) {
        ResultDate(ctx, FromDateTime(dv->days));
    } else if (const auto* b = std::get_if<QByteArray>(&value)) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because the Value is destroyed when
        // CallRoutine returns.
        sqlite3_result_blob64(ctx, b->constData(), sqlite3_uint64(b->size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_result_null(ctx);
    }
}

// SQLite calls this from C code, which exceptions must not cross. Each one is caught here and
// becomes the error of the running statement.
void CallRoutine(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept
{
    auto* binding = static_cast<Binding*>(sqlite3_user_data(ctx));
    const Routine& routine = *binding->routine;
    SessionState& state = *binding->state;
    try {
        std::vector<Value> nested;
        // A nested call finds busy set and uses its own vector; writing to binding->args would
        // change the arguments the outer call is still reading.
        std::vector<Value>& args = binding->busy ? nested : binding->args;
        const bool outermost = !binding->busy;
        args.resize(size_t(argc));
        for (int i = 0; i < argc; ++i)
            args[size_t(i)] = ConvertArg(argv[i], routine.args[size_t(i)], state, binding->dates[size_t(i)]);
        CallContext call{state};
        // Set only after the arguments are converted, so a conversion that throws leaves the flag
        // as it was.
        binding->busy = true;
        // Clears the flag on normal return and on exceptions alike. Only the outermost call does
        // so, since after a nested one returns the outer arguments are still in use.
        struct Release {
            Binding* b;
            bool outermost;
            ~Release()
            {
                if (outermost)
                    b->busy = false;
            }
        } release{binding, outermost};
        const Value result = routine.impl(call, args);
        if (routine.procedure)
            sqlite3_result_null(ctx);
        else
            SetResult(ctx, result, routine.result, state);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "unknown error in routine", -1);
    }
}

// SQLite calls this when the function is replaced or the connection closes, which also drops the
// binding's share of the Routine.
void DestroyBinding(void* p)
{
    delete static_cast<Binding*>(p);
}

} // namespace

// The bindings keep a pointer to state, so it must outlive the functions registered on db.
void Registry::Install(sqlite3* db, SessionState& state) const
{
    for (const auto& r : routines_) {
        // A routine without an implementation is only a declaration: Find still returns it, but no
        // SQL function is made.
        if (!r.impl)
            continue;
        // One copy is shared by all arities, so a later Add to the registry doesn't alter
        // functions already installed.
        auto shared = std::make_shared<const Routine>(r);
        const QByteArray name = RoutineSqlName(r.name).toUtf8();
        const int maxArgs = int(r.args.size());
        // A negative minArgs means every argument is required. With three arguments and minArgs 1,
        // the loop below registers arities 1, 2 and 3, each with its own binding.
        const int minArgs = r.minArgs < 0 ? maxArgs : std::min(r.minArgs, maxArgs);
        // SQLite may reuse the result of a deterministic function for equal arguments, so the flag
        // must come only from routines that depend on nothing else.
        const int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
        for (int n = minArgs; n <= maxArgs; ++n) {
            auto* binding = new Binding{shared, &state, {}, false, std::vector<RememberedDate>(size_t(maxArgs))};
            binding->args.reserve(size_t(maxArgs));
            // On failure SQLite destroys the binding itself.
            if (sqlite3_create_function_v2(db, name.constData(), n, flags, binding, CallRoutine, nullptr, nullptr,
                                           DestroyBinding) != SQLITE_OK)
                ThrowSqliteError(db);
        }
    }
}

} // namespace db::sqlite
