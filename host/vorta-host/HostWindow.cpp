#include "HostWindow.h"

#include "ModuleLoader.h"

#include "db/Identifiers.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

HostSession::HostSession(const db::ClientSettings& settings, const QString& language, const QString& company)
    : database_(settings.server), company_(company), language_(language)
{
    connection_ = db::sqlite::Open(settings.server, settings.user, settings.password);
    Run(QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ") + db::QuoteIdentifier(settings.rolePassword));
    Run(QStringLiteral("BEGIN VORTA.SET_NLS_PARAMETERS; END;"));
    Run(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), db::Value{company.toDouble()}}});
    Run(QStringLiteral("DELETE vorta.vorta_session WHERE name LIKE '*BDE*%'"));
    const QString insert = QStringLiteral("INSERT INTO vorta.vorta_session (name, c_value, n_value) VALUES (:name, :value, :ordem)");
    Run(insert, {{QStringLiteral("name"), db::Value{QStringLiteral("*BDE*LANGUAGE")}},
                 {QStringLiteral("value"), db::Value{language}},
                 {QStringLiteral("ordem"), db::Value{int64_t(1)}}});
    Run(insert, {{QStringLiteral("name"), db::Value{QStringLiteral("*BDE*DEFAULT COMPANY")}},
                 {QStringLiteral("value"), db::Value{company}},
                 {QStringLiteral("ordem"), db::Value{int64_t(2)}}});
}

void HostSession::Run(const QString& sql, const std::vector<db::BoundParam>& params) { connection_->Execute(sql, params); }

QString HostSession::Describe() const
{
    return QStringLiteral("Banco: %1   Usuário: %2   Empresa: %3   Idioma: %4")
        .arg(database_, connection_->UserName(), company_, language_);
}

HostWindow::HostWindow(HostSession& session, ModuleLoader& module) : session_(session), module_(module)
{
    setWindowTitle(QStringLiteral("VORTA - Contabilidade"));
    resize(900, 600);

    QMenu* reports = menuBar()->addMenu(QStringLiteral("&Relatórios"));
    QAction* modal = reports->addAction(QStringLiteral("&Balancete..."));
    QAction* modeless = reports->addAction(QStringLiteral("Balancete (janela &independente)"));
    for (QAction* a : {modal, modeless}) {
        a->setEnabled(module_.HasTrialBalance());
        if (!module_.HasTrialBalance())
            a->setToolTip(QStringLiteral("Esta versão do módulo ainda não oferece o balancete."));
    }
    connect(modal, &QAction::triggered, this, [this] { module_.OpenTrialBalance(true); });
    connect(modeless, &QAction::triggered, this, [this] { module_.OpenTrialBalance(false); });
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    file->addAction(QStringLiteral("&Sair"), QKeySequence(QStringLiteral("Ctrl+Q")), this, &QWidget::close);

    auto* centre = new QLabel(QStringLiteral("<h2>Contabilidade</h2><p>Módulo de Balancete carregado e "
                                             "vinculado à conexão desta aplicação.</p><p>Use o menu "
                                             "<b>Relatórios</b>.</p>"),
                              this);
    centre->setAlignment(Qt::AlignCenter);
    setCentralWidget(centre);
    statusBar()->showMessage(session_.Describe());
}
