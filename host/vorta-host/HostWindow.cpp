/*
 * Builds the host's main window wholly in its constructor: a menu whose two entries open the trial
 * balance through the module loader, a menu entry that closes the window, a fixed text in the
 * centre and the session's description in the status bar. The session is read once, while the
 * loader is called at each trigger.
 */
#include "HostWindow.h"

#include "ModuleLoader.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

HostWindow::HostWindow(HostSession& session, ModuleLoader& module) : session_(session), module_(module)
{
    setWindowTitle(QStringLiteral("VORTA - Contabilidade"));
    resize(900, 600);

    QMenu* reports = menuBar()->addMenu(QStringLiteral("&Relatórios"));
    QAction* modal = reports->addAction(QStringLiteral("&Balancete..."));
    QAction* modeless = reports->addAction(QStringLiteral("Balancete (janela &independente)"));
    for (QAction* a : {modal, modeless}) {
        // Without a trial balance in the module both entries stay visible but disabled, with a
        // tooltip giving the reason.
        a->setEnabled(module_.HasTrialBalance());
        if (!module_.HasTrialBalance())
            a->setToolTip(QStringLiteral("Esta versão do módulo ainda não oferece o balancete."));
    }
    // Having the window as context ends the connection with it.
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
