// Opening the trial balance as the host asks for it, on a host session whose server clock runs
// apart from the local one or whose statements fail: the warning and no window, or the failure
// reaching the host, and in every case no window left behind.
#include "ModuleFixture.h"

#include "balancete/U_RelBalancete.h"
#include "data/U_Datamodule_Library.h"
#include "module/ModuleLifetime.h"
#include "toolkit/DateTime.h"
#include "gui/Dialogs.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace {

using moduletest::ModuleDatabase;

// The host's connection as the module sees it, with the server's clock set apart by an offset
// and, when asked, one kind of statement failing as a lost connection does.
class HostConnection : public db::Connection {
public:
    explicit HostConnection(db::Connection& real) : real_(real) {}

    QString SessionName() const override { return real_.SessionName(); }
    QString UserName() const override { return real_.UserName(); }
    void SetProgressHandler(ProgressHandler handler) override { real_.SetProgressHandler(std::move(handler)); }
    void Cancel() override { real_.Cancel(); }
    void SetStatementTimeout(int64_t milliseconds) override { real_.SetStatementTimeout(milliseconds); }
    db::ResultSet Execute(const QString& sql, const std::vector<db::BoundParam>& params) override
    {
        if (failing && sql.contains(*failing, Qt::CaseInsensitive))
            throw db::EDatabaseError(QStringLiteral("ORA-03113: end-of-file on communication channel"));
        db::ResultSet result = real_.Execute(sql, params);
        if (sql.contains(QLatin1String("SYSDATE")))
            for (auto& row : result.rows)
                if (auto* date = std::get_if<db::DateValue>(&row[0]))
                    date->days += serverClockOffsetDays;
        return result;
    }

    double serverClockOffsetDays = 0;
    std::optional<QString> failing;  // a text of the statements that fail

private:
    db::Connection& real_;
};

// Counts the trial balance windows shown while it exists.
class ShownWindows : public QObject {
public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TF_RelBalancete*>(watched))
            ++count;
        return false;
    }
};

int TrialBalanceWindows()
{
    int windows = 0;
    for (QWidget* w : QApplication::allWidgets())
        windows += qobject_cast<TF_RelBalancete*>(w) != nullptr;
    return windows;
}

class OpenWindowTest : public ::testing::Test {
protected:
    // The module as the host has it once loaded (its start-up block run), on the host's session.
    void SetUp() override
    {
        IniciaModulo();
        ASSERT_NE(DataModule_Library, nullptr);
        DataModule_Library->AssumeHostSession(&host);
    }
    void TearDown() override { FinalizaModulo(); }

    ModuleDatabase database;
    HostConnection host{database.Host()};
    toolkit::DialogRecorder dialogs;
    ShownWindows shown;
};

const QString kRelogio = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

TEST_F(OpenWindowTest, AServerClockFourHoursAwayRefusesTheModalWindow)
{
    for (const double hours : {4.0, -4.0}) {
        SCOPED_TRACE(hours);
        dialogs.Clear();
        host.serverClockOffsetDays = hours / 24;
        AbreBalancete(true);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].text, kRelogio);
        EXPECT_EQ(dialogs.Shown()[0].icon, toolkit::MessageBoxIcon::Warning);
        EXPECT_EQ(dialogs.Shown()[0].buttons.size(), 1);
        EXPECT_EQ(shown.count, 0);
        EXPECT_EQ(TrialBalanceWindows(), 0);
        EXPECT_EQ(F_RelBalancete, nullptr);
    }

    // The same clock and a modeless window: shown, no question asked.
    dialogs.Clear();
    AbreBalancete(false);
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(shown.count, 1);
    ASSERT_NE(F_RelBalancete, nullptr);
    EXPECT_TRUE(F_RelBalancete->isVisible());
    delete F_RelBalancete;
}

TEST_F(OpenWindowTest, AClockWithinToleranceShowsTheModalWindowAndFreesItOnClose)
{
    host.serverClockOffsetDays = 2.0 / 24;
    // Making the window pumps events: close it once it is up.
    QPointer<TF_RelBalancete> opened;
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (F_RelBalancete && F_RelBalancete->isVisible()) {
            opened = F_RelBalancete;
            opened->close();
        } else if (++tries < 500) {
            return;
        }
        poll.stop();
    });
    poll.start(20);
    AbreBalancete(true);
    poll.stop();
    EXPECT_FALSE(tries >= 500) << "the window never came up";
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(shown.count, 1);
    EXPECT_TRUE(opened.isNull()) << "the closed window is freed";
    EXPECT_EQ(TrialBalanceWindows(), 0);
}

// A failure while the window is made or while the server's clock is read reaches the host; the
// window of that call is never shown and does not stay behind.
TEST_F(OpenWindowTest, FailuresReachTheHostAndLeaveNoWindow)
{
    const QString failing[] = {QStringLiteral("EMPRESAS_PERMITIDAS"), QStringLiteral("SYSDATE")};
    for (const QString& statement : failing) {
        SCOPED_TRACE(statement.toStdString());
        host.failing = statement;
        for (const bool modal : {true, false}) {
            try {
                AbreBalancete(modal);
                ADD_FAILURE() << "the failure did not reach the caller";
            } catch (const db::EDatabaseError& e) {
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ORA-03113")));
            }
            EXPECT_EQ(shown.count, 0);
            EXPECT_EQ(TrialBalanceWindows(), 0);
            EXPECT_EQ(F_RelBalancete, nullptr);
        }
    }
    EXPECT_TRUE(dialogs.Shown().empty());
}

} // namespace
