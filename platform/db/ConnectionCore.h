// What every engine's connection shares: the catalog and the cache of translations, the dispatch
// of a translated statement by its kind, atomic blocks, the progress handler, cancel and the
// statement time limit. An engine adds only what is its own: running one step of SQL and reading
// its cells, its transactions, the role switch and the national settings it keeps.
#pragma once

#include "Connection.h"
#include "oracle/Catalog.h"
#include "oracle/Lru.h"
#include "oracle/Nls.h"
#include "oracle/Translator.h"

#include <atomic>
#include <memory>

namespace db {

// Milliseconds of a monotonic clock.
int64_t NowMs();

// What a running statement looks at while it runs: a cancel request (from any thread), its time
// limit and, about every tenth of a second, the connection's progress handler.
class StatementControl {
public:
    static constexpr int64_t kProgressIntervalMs = 100;

    void RequestCancel() { cancel_.store(true, std::memory_order_relaxed); }
    bool CancelRequested() const { return cancel_.load(std::memory_order_relaxed); }
    // True while the progress handler runs: the connection takes no statement meanwhile.
    bool InHandler() const { return inHandler_; }
    bool HasHandler() const { return bool(handler_); }

    // Asked by the engine while a statement runs, as often as it likes: true when the statement
    // is to end (cancelled, out of time, or the handler said so; the answer then stays true until
    // the statement ends, so that what it still starts ends too).
    bool ShouldStop();
    // Milliseconds until the handler is to be asked again (at least 1).
    int64_t MsToNextCheck() const;

private:
    friend class ConnectionCore;
    void Begin(int64_t timeoutMs);
    void End();

    std::atomic<bool> cancel_{false};
    int64_t deadlineMs_ = 0;  // 0: no limit
    int64_t nextCheckMs_ = 0;
    bool inHandler_ = false;
    Connection::ProgressHandler handler_;
};

class ConnectionCore : public Connection {
public:
    ~ConnectionCore() override;

    QString SessionName() const final { return sessionName_; }
    ResultSet Execute(const QString& sql, const std::vector<BoundParam>& params) final;
    void SetProgressHandler(ProgressHandler handler) final;
    void Cancel() final;
    void SetStatementTimeout(int64_t ms) final;

    // Forget translations, prepared statements and what the catalog read (the schema changed
    // behind the connection's back).
    void ResetCaches();
    // How statements are translated from now on (plain translations, to compare results with).
    void SetTranslateOptions(const oracle::TranslateOptions& options);

protected:
    // Where a statement's time limit is kept: by the connection (the control's deadline) or by
    // the engine (ApplyStatementTimeout).
    enum class Timing { Client, Engine };
    ConnectionCore(QString sessionName, Timing timing, const oracle::TranslateOptions& options);
    // The catalog is the engine's; set once the engine's session is open.
    void SetCatalog(std::unique_ptr<oracle::Catalog> catalog);
    oracle::Catalog& Catalog() { return *catalog_; }
    StatementControl& Control() { return control_; }

    // The translation of a statement, from the cache or made now. A table the catalog does not
    // know yet (made by another connection, or a global temporary table defined after this one
    // opened) is looked for once more.
    std::shared_ptr<const oracle::Translation> TranslationOf(const QString& sql);
    // Refuses a statement while the progress handler runs (ORA-03127).
    void RefuseWhileInHandler() const;

    // ---- what each engine does its own way ----
    // Runs one step; fills result rows when `result` is a query, else adds to rowsAffected.
    virtual void RunStep(const oracle::Step& step, const std::vector<BoundParam>& params, ResultSet& result) = 0;
    // Runs one step of a schema change (no parameters, no rows).
    virtual void RunSchemaStep(const oracle::Step& step) = 0;
    // A block that succeeds or fails whole: a transaction, or a savepoint inside one (`nested`).
    virtual bool InTransaction() const = 0;
    virtual void BeginAtomic(bool nested) = 0;
    virtual void CommitAtomic(bool nested) = 0;
    virtual void RollbackAtomic(bool nested) noexcept = 0;
    // SET ROLE role IDENTIFIED BY password.
    virtual void SetRole(const QString& role, const QString& password) = 0;
    // The session's national settings, and a change of them (ALTER SESSION, already checked).
    virtual const oracle::NlsSettings& Nls() const = 0;
    virtual void ChangeNls(const oracle::NlsSettings& changed) = 0;
    // Before each statement is translated (the schema may have changed meanwhile) and after a
    // schema change of its own.
    virtual void BeforeStatement() {}
    virtual void AfterSchemaChange() {}
    // Prepared statements the engine keeps: forgotten with the translations.
    virtual void DropPrepared() {}
    // A cancel request reaching a statement that runs elsewhere (a server).
    virtual void InterruptStatement() {}
    // Timing::Engine: the limit for every statement from now on (0: none).
    virtual void ApplyStatementTimeout(int64_t) {}
    // Whether a failed statement is run once more after the caches are reset (the tables it
    // read changed under a cached translation).
    virtual bool RunAgainAfter(const EDatabaseError&) const { return false; }

private:
    class AtomicBlock;
    ResultSet Dispatch(const QString& sql, const std::vector<BoundParam>& params);

    QString sessionName_;
    Timing timing_;
    int64_t timeoutMs_ = 0;
    oracle::TranslateOptions options_;
    std::unique_ptr<oracle::Catalog> catalog_;
    oracle::Lru<QString, std::shared_ptr<const oracle::Translation>> translations_;
    StatementControl control_;
    int depth_ = 0;  // statements running: a routine may run one inside another
};

// A number in a text column, as Oracle writes it: up to 15 significant digits, the session's
// decimal character.
QString NumberText(double value, QChar decimalChar);

} // namespace db
