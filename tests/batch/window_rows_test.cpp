// The rows vorta-balancete writes are those the window's own query holds after a person set the
// same options in the window and ran it.
#include "BatchFixture.h"

#include "balancete/U_RelBalancete.h"
#include "common/HostSession.h"
#include "db/Query.h"
#include "module/ModuleLifetime.h"
#include "gui/DBLookupComboBox.h"
#include "gui/Dialogs.h"
#include "ui/NumEdit.h"
#include "vorta-balancete/TsvOutput.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using batchtest::BatchDatabase;

namespace {

// The module bound to a connection the test prepared as the host does.
class BoundWindow {
public:
    explicit BoundWindow(const BatchDatabase& books)
        : previous_(qgetenv("VORTA_SETTINGS"))
    {
        qputenv("VORTA_SETTINGS", books.SettingsPath().toUtf8());
        RegisterDatabaseDrivers();
        session_ = std::make_unique<HostSession>(db::ClientSettings::Load(books.SettingsPath()), QStringLiteral("1"), QStringLiteral("1"));
        IniciaModulo();
        SincronizaModulo(session_->Handle());
        window_ = std::make_unique<TF_RelBalancete>();
        window_->FormShow(window_.get());
    }
    ~BoundWindow()
    {
        window_.reset();
        FinalizaModulo();
        session_.reset();
        if (previous_.isEmpty())
            qunsetenv("VORTA_SETTINGS");
        else
            qputenv("VORTA_SETTINGS", previous_);
    }
    TF_RelBalancete& Window() { return *window_; }

private:
    QByteArray previous_;
    std::unique_ptr<HostSession> session_;
    std::unique_ptr<TF_RelBalancete> window_;
};

} // namespace

TEST(BatchCommand, TsvIsTheWindowsOwnQueryRows)
{
    BatchDatabase db;
    QByteArray fromWindow;
    {
        toolkit::DialogRecorder dialogs;
        BoundWindow bound(db);
        TF_RelBalancete& w = bound.Window();
        w.NumEdit3->SetValue(3);
        w.NumEdit2->SetValue(2025);
        w.DBLookupComboBox1CloseUp(w.DBLookupComboBox1);
        w.MemoFilial->setPlainText(QStringLiteral("1"));
        w.CheckBox6->setChecked(false);
        w.CheckBox5->setChecked(true);
        w.RadioButton2->setChecked(true);
        w.CheckBox8->setChecked(true);
        w.Edit2->setText(QStringLiteral("3"));
        w.DefineSaida(TF_RelBalancete::Saida::Nenhuma);
        w.B_Visualiza->Click();
        EXPECT_TRUE(dialogs.Shown().empty());
        fromWindow = TsvOf(*w.Q_Relatorio);
    }
    const batchtest::Result batch = db.Run({QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--month"), QStringLiteral("3"),
                                            QStringLiteral("--year"), QStringLiteral("2025"), QStringLiteral("--branch"), QStringLiteral("1"),
                                            QStringLiteral("--show-all"), QStringLiteral("--without-closing"), QStringLiteral("--alphabetical"),
                                            QStringLiteral("--classification"), QStringLiteral("3"), QStringLiteral("--tsv"), QStringLiteral("-")});
    ASSERT_EQ(batch.status, 0) << batch.err.toStdString();
    EXPECT_EQ(batch.out, fromWindow);
    // The header, then 3 and 3.1: the filter leaves out the other groups, and 3.2 (inactive,
    // never posted) stays out even with every account shown.
    EXPECT_EQ(fromWindow.count('\n'), 3) << fromWindow.toStdString();
}
