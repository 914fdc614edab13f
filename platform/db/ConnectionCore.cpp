/*
 * Runs SQL text for an engine: the text becomes a cached translation, whose kind decides whether
 * its steps run plainly, inside an atomic block, as a schema change or as a change of session
 * settings. Execute guards the entry, starts the clock for the outermost statement and may repeat
 * that statement once; Dispatch does the work through the engine's virtual methods. Cancel,
 * deadline and handler state live in one control object, which nested statements share and which
 * is reset when the outermost one leaves.
 */
#include "ConnectionCore.h"

#include <algorithm>
#include <chrono>

namespace db {

namespace {
constexpr size_t kTranslationCacheSize = 256;
}

int64_t NowMs()
{
    // The steady clock does not follow changes of the system time, so deadlines computed from it
    // stay right.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString NumberText(double value, QChar decimalChar)
{
    // QString::number writes a point whatever the locale, so one replacement is enough: 1234.5
    // with a comma gives 1234,5.
    return QString::number(value, 'g', 15).replace(QLatin1Char('.'), decimalChar);
}

// ---------------------------------------------------------------- StatementControl

void StatementControl::Begin(int64_t timeoutMs)
{
    const int64_t now = NowMs();
    // Begun at 50000 with a limit of 3000, the statement ends after 53000 and the handler is first
    // due at 50100.
    deadlineMs_ = timeoutMs > 0 ? now + timeoutMs : 0;
    nextCheckMs_ = now + kProgressIntervalMs;
}

void StatementControl::End()
{
    deadlineMs_ = 0;
    cancel_.store(false, std::memory_order_relaxed);
}

bool StatementControl::ShouldStop()
{
    if (CancelRequested())
        return true;
    // With neither a limit nor a handler the clock is not even read, which keeps frequent polling
    // cheap.
    if (!deadlineMs_ && !handler_)
        return false;
    const int64_t now = NowMs();
    if (deadlineMs_ && now > deadlineMs_)
        return true;
    // The inHandler_ test keeps a check made from within the handler from calling it again.
    if (!handler_ || inHandler_ || now < nextCheckMs_)
        return false;
    // Counted from before the call: a handler that takes 300 ms is due again at the first check
    // after it returns.
    nextCheckMs_ = now + kProgressIntervalMs;
    inHandler_ = true;
    bool stop = true;  // a handler that throws ends the statement: nothing may unwind through an engine
    try {
        stop = handler_();
    } catch (...) {
    }
    inHandler_ = false;
    // Stored as a cancel request, so later checks answer true without asking the handler again.
    if (stop)
        RequestCancel();
    return stop;
}

int64_t StatementControl::MsToNextCheck() const
{
    // An overdue check gives 1, not a negative wait.
    return handler_ ? std::max<int64_t>(1, nextCheckMs_ - NowMs()) : kProgressIntervalMs;
}

// ---------------------------------------------------------------- ConnectionCore

// Statements that succeed or fail together; undone when left by an exception.
class ConnectionCore::AtomicBlock {
public:
    // Whether a transaction is open must be read before BeginAtomic, which may open one; the same
    // answer then selects the matching commit or rollback.
    explicit AtomicBlock(ConnectionCore& c) : c_(c), nested_(c.InTransaction()) { c_.BeginAtomic(nested_); }
    ~AtomicBlock()
    {
        if (!done_)
            c_.RollbackAtomic(nested_);
    }
    AtomicBlock(const AtomicBlock&) = delete;
    AtomicBlock& operator=(const AtomicBlock&) = delete;
    void Commit()
    {
        // If the commit throws, done_ stays false and the destructor rolls back.
        c_.CommitAtomic(nested_);
        done_ = true;
    }

private:
    ConnectionCore& c_;
    bool nested_;
    bool done_ = false;
};

ConnectionCore::ConnectionCore(QString sessionName, Timing timing, const oracle::TranslateOptions& options)
    : sessionName_(std::move(sessionName)), timing_(timing), options_(options), translations_(kTranslationCacheSize)
{
}

ConnectionCore::~ConnectionCore() = default;

void ConnectionCore::SetCatalog(std::unique_ptr<oracle::Catalog> catalog) { catalog_ = std::move(catalog); }

void ConnectionCore::SetProgressHandler(ProgressHandler handler) { control_.handler_ = std::move(handler); }

void ConnectionCore::Cancel()
{
    control_.RequestCancel();
    InterruptStatement();
}

void ConnectionCore::SetStatementTimeout(int64_t ms)
{
    // A negative limit becomes 0, no limit. With client timing the new value is read when the next
    // outermost statement begins.
    timeoutMs_ = std::clamp<int64_t>(ms, 0, kMaxTimeoutMs);
    if (timing_ == Timing::Engine)
        ApplyStatementTimeout(timeoutMs_);
}

void ConnectionCore::ResetCaches()
{
    translations_.Clear();
    DropPrepared();
    catalog_->Invalidate();
}

void ConnectionCore::SetTranslateOptions(const oracle::TranslateOptions& options)
{
    options_ = options;
    ResetCaches();
}

void ConnectionCore::RefuseWhileInHandler() const
{
    // The progress handler may let a window take events; none of them may run a statement on
    // the connection whose statement is waiting for it.
    if (control_.InHandler())
        throw EDatabaseError(QStringLiteral("ORA-03127: no new operations allowed until the active operation ends"));
}

std::shared_ptr<const oracle::Translation> ConnectionCore::TranslationOf(const QString& sql)
{
    if (auto* t = translations_.Find(sql))
        return *t;
    std::shared_ptr<const oracle::Translation> t;
    try {
        t = oracle::Translate(sql, *catalog_, options_);
    } catch (const EDatabaseError& e) {
        // Only a missing table (ORA-00942) is worth a second try against a fresh catalog; a second
        // failure goes to the caller, and nothing is cached for it.
        if (e.OraCode() != 942)
            throw;
        catalog_->Invalidate();
        catalog_->CreateTemporaryTables();
        t = oracle::Translate(sql, *catalog_, options_);
    }
    translations_.Insert(sql, t);
    return t;
}

ResultSet ConnectionCore::Execute(const QString& sql, const std::vector<BoundParam>& params)
{
    RefuseWhileInHandler();
    // A routine that runs a statement inside another runs within the outer one's time.
    const bool outermost = depth_++ == 0;
    struct Leave {
        ConnectionCore& c;
        bool outermost;
        ~Leave()
        {
            --c.depth_;
            if (outermost)
                c.control_.End();
        }
    } leave{*this, outermost};
    if (outermost)
        control_.Begin(timing_ == Timing::Client ? timeoutMs_ : 0);
    if (!outermost)
        return Dispatch(sql, params);
    try {
        return Dispatch(sql, params);
    } catch (const EDatabaseError& e) {
        // A cancelled statement is not repeated. The second run keeps the first one's deadline,
        // because Begin is not called again.
        if (!RunAgainAfter(e) || control_.CancelRequested())
            throw;
    }
    ResetCaches();
    return Dispatch(sql, params);
}

ResultSet ConnectionCore::Dispatch(const QString& sql, const std::vector<BoundParam>& params)
{
    using oracle::Statement;
    BeforeStatement();
    // The shared pointer keeps the translation alive while its steps run, even if a nested
    // statement empties the cache.
    const std::shared_ptr<const oracle::Translation> t = TranslationOf(sql);
    ResultSet result;
    switch (t->kind) {
    case Statement::Select:
        // Set before the step runs, because RunStep decides by isQuery between filling rows and
        // counting affected ones.
        result.isQuery = true;
        result.columns = t->columns;
        RunStep(t->steps.front(), params, result);
        break;
    case Statement::Insert:
    case Statement::Update:
    case Statement::Delete:
    case Statement::Call:
        RunStep(t->steps.front(), params, result);
        break;
    case Statement::Block: {
        AtomicBlock atomic(*this);
        for (const auto& s : t->steps)
            RunStep(s, params, result);
        atomic.Commit();
        break;
    }
    case Statement::CreateTable:
    case Statement::CreateIndex:
    case Statement::CreateView:
    case Statement::Drop: {
        {
            AtomicBlock atomic(*this);
            for (const auto& s : t->steps)
                RunSchemaStep(s);
            atomic.Commit();
        }
        // Done after the commit, so that nothing read before the schema change stays cached.
        ResetCaches();
        AfterSchemaChange();
        break;
    }
    case Statement::SetRole:
        SetRole(t->setting, t->value);
        break;
    case Statement::AlterSession: {
        // Works on a copy: if AlterSession throws, the session's settings stay as they were.
        oracle::NlsSettings changed = Nls();
        oracle::AlterSession(changed, t->setting, t->value);
        ChangeNls(changed);
        break;
    }
    case Statement::Commit:
    case Statement::Rollback:
    case Statement::Null:
        break;  // every statement commits on its own
    }
    return result;
}

} // namespace db
