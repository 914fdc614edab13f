// A small accounting database whose figures are worked out by hand, the deployment settings that
// point at it (owner-only), and a way to run the built vorta-balancete on it.
#pragma once

#include "common/TestSupport.h"
#include "db/ClientSettings.h"
#include "server/Credentials.h"
#include "server/ServerDb.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <optional>
#include <utility>
#include <vector>

#include <csignal>
#include <sys/resource.h>

namespace batchtest {

inline const QString kUser = QStringLiteral("DEMO");
inline const QString kPassword = QStringLiteral("Senha-Do-Lote-1");
inline const QString kRolePassword = QStringLiteral("PAPELDOLOTE42");

using Result = testsupport::ProcessResult;

// Waits for a started program to end (two minutes at most) and takes what it said.
inline Result Finish(QProcess& process) { return testsupport::FinishProcess(process); }

// Company 1 (head office and branch 1, whose own record is company 2) with a chart of three
// groups; February 2025 gives the previous balances of March, March its movement:
//   Feb 10 head office  D 1.1 Caixa 1000.00        C 3.1 Vendas 1000.00
//   Feb 20 branch 1     D 1.2 Bancos 250.50        C 2.1 Fornecedores 250.50
//   Mar 05 head office  D 1.2 Bancos 300.00        C 1.1 Caixa 300.00
//   Mar 12 branch 1     D 1.1 Caixa 1234.56        C 3.1 Vendas 1234.56
//   Mar 31 head office  D 3.1 Vendas 100.00        C 2.1 Fornecedores 100.00   (year-end closing, origin 9)
// Account 3.2 is inactive and never posted. The fiscal year 2025 of company 1 is book 7, whose
// last page used is 40.
class BatchDatabase {
public:
    BatchDatabase()
    {
        path_ = dir_.Path(QStringLiteral("livros.db"));
        {
            servertest::ServerDb db(path_);
            server::SetUserPassword(db.handle(), kUser, kPassword, 1000);
            server::SetRolePassword(db.handle(), QStringLiteral("VORTA_USER"), kRolePassword, 1000);
            db.Exec(QStringLiteral(R"(
INSERT INTO "VORTA_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL) VALUES
  (1, 'ALFA COMERCIO LTDA', '11222333000181', '110042490114'),
  (2, 'ALFA COMERCIO LTDA - FILIAL', '11222333000262', '110042490115');
INSERT INTO "VORTA_FIS.FILIAL" (ID_FILIAL, CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, CODIGO_FILIAL, ATIVO, PADRAO, COLIGADA) VALUES
  (1, 1, 2, 1, 1, 1, 0);
INSERT INTO "VORTA.USUARIO_EMPRESA" (USUARIO, CODIGO_EMPRESA) VALUES ('DEMO', 1), ('DEMO', 2);
INSERT INTO "VORTA_FIS.CONTA_CONTABIL" (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CLASSIFICACAO, DESCRICAO, CONTA, ATIVA) VALUES
  (10, 1, '1', 'ATIVO', NULL, 1),
  (11, 1, '1.1', 'Caixa', '11', 1),
  (12, 1, '1.2', 'Bancos', '12', 1),
  (20, 1, '2', 'PASSIVO', NULL, 1),
  (21, 1, '2.1', 'Fornecedores', '21', 1),
  (30, 1, '3', 'RECEITAS', NULL, 1),
  (31, 1, '3.1', 'Vendas', '31', 1),
  (32, 1, '3.2', 'Receitas Antigas', '32', 0);
INSERT INTO "VORTA_FIS.CONFIGURACAO_EXERCICIO" (CODIGO_EMPRESA, DATA_INICIO, DATA_FINAL, NUMERO_LIVRO, ULTIMA_PAGINA,
  CONTADOR_NOME, CONTADOR_CRC, DIRETOR_NOME, DIRETOR_CPF) VALUES
  (1, '2025-01-01 00:00:00', '2025-12-31 00:00:00', 7, 40, 'Ana Contadora', '1SP000001/O-1', 'Bruno Diretor', '123.456.789-09');
)"));
            servertest::AddEntry(db, 1, QStringLiteral("2025-02-10"), {"11:null:D:1000.00", "31:null:C:1000.00"});
            servertest::AddEntry(db, 2, QStringLiteral("2025-02-20"), {"12:1:D:250.50", "21:1:C:250.50"});
            servertest::AddEntry(db, 3, QStringLiteral("2025-03-05"), {"12:null:D:300.00", "11:null:C:300.00"});
            servertest::AddEntry(db, 4, QStringLiteral("2025-03-12"), {"11:1:D:1234.56", "31:1:C:1234.56"});
            servertest::AddEntry(db, 5, QStringLiteral("2025-03-31"), {"31:null:D:100.00", "21:null:C:100.00"}, 1, 9);
        }
        settingsPath_ = dir_.Path(QStringLiteral("cfg/balancete.ini"));
        db::ClientSettings{path_, kUser, kPassword, kRolePassword}.Save(settingsPath_);
    }

    const QString& Path() const { return path_; }
    const QString& SettingsPath() const { return settingsPath_; }
    QString File(const QString& name) const { return dir_.Path(name); }

    // Variables set for a run (a value) or taken out of its environment (none).
    using Environment = std::vector<std::pair<QString, std::optional<QString>>>;

    // Runs the built command with these arguments and the settings given (ours by default);
    // `fileSizeLimit` (bytes) is the limit `ulimit -f` sets, with the signal it sends left as it is
    // by default: the end of the program.
    Result Run(const QStringList& args, const QString& settings = {}, const Environment& environment = {},
               rlim_t fileSizeLimit = RLIM_INFINITY) const
    {
        QProcess process;
        if (fileSizeLimit != RLIM_INFINITY)
            process.setChildProcessModifier([fileSizeLimit] {
                std::signal(SIGXFSZ, SIG_DFL);
                const struct rlimit limit {fileSizeLimit, fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORTA_SETTINGS"), settings.isEmpty() ? settingsPath_ : settings);
        env.remove(QStringLiteral("DISPLAY"));
        for (const auto& [name, value] : environment) {
            if (value)
                env.insert(name, *value);
            else
                env.remove(name);
        }
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(VORTA_BALANCETE), args);
        return Finish(process);
    }

private:
    testsupport::TempDir dir_;
    QString path_;
    QString settingsPath_;
};

} // namespace batchtest
