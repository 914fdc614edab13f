// A small group of companies with books whose trial balance is worked out by hand, and the trial
// balance window opened on it the way the host opens it.
//
// Companies: 1 Alfa (head office and branches 2 "Alfa Filial Sul", id 1, and 5 "Alfa Filial
// Norte", id 2); 3 Beta, an affiliated company of Alfa's group (branch code 3); 6 Gama, alone.
// The user sees 1, 3 and 6. Chart of Alfa (used by the whole group):
//   1 ATIVO / 1.1 / 1.1.01 / 1.1.01.001 CAIXA E BANCOS / .0001 Caixa Matriz (101),
//   .0002 Banco Alfa (102), .0003 Caixa Antigo (103, inactive), .0004 Conta Encerrada (104, inactive)
//   2 PASSIVO / 2.1 / 2.1.01 Fornecedores (201) / 2.1.02 Emprestimos (202)
//   3 RECEITAS / 3.1 / 3.1.01 Vendas (301)
// February 2024: head office D Caixa Matriz 1.000,00 C Fornecedores; branch 2 D Banco Alfa 250,50
// C Vendas; head office D Caixa Antigo 40,00 C Vendas.
// March 2024: head office D Caixa Matriz 300,00 C Vendas; branch 5 D Banco Alfa 1.234.567,89
// C Fornecedores; head office closing entry D Vendas 340,00 C Fornecedores.
// April 2024: head office D Caixa Matriz 99,99 C Vendas (never in March).
#pragma once

#include "module/ModuleFixture.h"

#include "balancete/U_RelBalancete.h"
#include "data/U_Datamodule_Library.h"
#include "db/Query.h"
#include "server/DataWriter.h"
#include "toolkit/Exceptions.h"
#include "common/TestSupport.h"
#include "toolkit/FormatSettings.h"
#include "gui/DBLookupComboBox.h"
#include "gui/Dialogs.h"
#include "ui/NumEdit.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <memory>

namespace balancetetest {

enum Account : int64_t {
    Ativo = 1, AtivoCirculante, Disponivel, CaixaEBancos, CaixaMatriz, BancoAlfa, CaixaAntigo, ContaEncerrada,
    Passivo, PassivoCirculante, Fornecedores, Emprestimos, Receitas, ReceitasOperacionais, Vendas,
};

class BalanceteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        toolkit::DefaultFormatSettings().DecimalSeparator = ',';
        toolkit::DefaultFormatSettings().ThousandSeparator = '.';
        toolkit::DefaultFormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        sqlite3* raw = nullptr;
        sqlite3_open(database.Path().toUtf8().constData(), &raw);
        {
            server::sql::Transaction transaction(raw);
            server::DataWriter w(raw);
            w.Company(1, QStringLiteral("Alfa Comércio Ltda"), QStringLiteral("12345678000190"), QStringLiteral("110.042.490.114"));
            w.Company(2, QStringLiteral("Alfa Filial Sul"), QStringLiteral("12345678000270"), QString());
            w.Company(5, QStringLiteral("Alfa Filial Norte"), QStringLiteral("12345678000350"), QString());
            w.Company(3, QStringLiteral("Beta Coligada S.A."), QStringLiteral("98765432000110"), QString());
            w.Company(6, QStringLiteral("Gama Serviços"), QStringLiteral("1234"), QString());
            w.Branch(1, 1, 2, 2, true, true, false);
            w.Branch(2, 1, 5, 5, true, true, false);
            w.Branch(3, 1, 3, 3, true, true, true);
            struct Row { Account code; const char* classification; const char* description; const char* reduced; bool active; };
            const Row chart[] = {
                {Ativo, "1", "ATIVO", "1", true},
                {AtivoCirculante, "1.1", "ATIVO CIRCULANTE", "11", true},
                {Disponivel, "1.1.01", "DISPONIVEL", "111", true},
                {CaixaEBancos, "1.1.01.001", "CAIXA E BANCOS", "1111", true},
                {CaixaMatriz, "1.1.01.001.0001", "Caixa Matriz", "101", true},
                {BancoAlfa, "1.1.01.001.0002", "Banco Alfa", "102", true},
                {CaixaAntigo, "1.1.01.001.0003", "Caixa Antigo", "103", false},
                {ContaEncerrada, "1.1.01.001.0004", "Conta Encerrada", "104", false},
                {Passivo, "2", "PASSIVO", "2", true},
                {PassivoCirculante, "2.1", "PASSIVO CIRCULANTE", "21", true},
                {Fornecedores, "2.1.01", "Fornecedores", "201", true},
                {Emprestimos, "2.1.02", "Emprestimos", "202", true},
                {Receitas, "3", "RECEITAS", "3", true},
                {ReceitasOperacionais, "3.1", "RECEITAS OPERACIONAIS", "31", true},
                {Vendas, "3.1.01", "Vendas", "301", true},
            };
            for (const Row& r : chart)
                w.Account(r.code, 1, QString::fromUtf8(r.classification), QString::fromUtf8(r.description),
                          QString::fromLatin1(r.reduced), r.active);
            auto entry = [&](QDate day, std::optional<int64_t> branch, Account debit, Account credit, int64_t cents,
                             int origem = 0) {
                const int64_t id = w.Entry(1, day, origem, QStringLiteral("lançamento"));
                w.Item(id, debit, branch, 'D', cents);
                w.Item(id, credit, branch, 'C', cents);
            };
            entry(QDate(2024, 2, 10), std::nullopt, CaixaMatriz, Fornecedores, 100000);
            entry(QDate(2024, 2, 10), 1, BancoAlfa, Vendas, 25050);
            entry(QDate(2024, 2, 20), std::nullopt, CaixaAntigo, Vendas, 4000);
            entry(QDate(2024, 3, 5), std::nullopt, CaixaMatriz, Vendas, 30000);
            entry(QDate(2024, 3, 12), 2, BancoAlfa, Fornecedores, 123456789);
            entry(QDate(2024, 3, 31), std::nullopt, Vendas, Fornecedores, 34000, 9);
            entry(QDate(2024, 4, 2), std::nullopt, CaixaMatriz, Vendas, 9999);
            transaction.Commit();
        }
        sqlite3_close(raw);
        for (int company : {1, 3, 6})
            database.Run(QStringLiteral("INSERT INTO vorta.usuario_empresa (usuario, codigo_empresa) VALUES ('DEMO', :c)"),
                         {{QStringLiteral("c"), db::Value{int64_t(company)}}});
        database.Run(QStringLiteral("INSERT INTO vorta_fis.configuracao_exercicio (codigo_empresa, data_inicio, data_final, "
                                    "numero_livro, ultima_pagina, contador_nome, contador_crc, diretor_nome, diretor_cpf) "
                                    "VALUES (1, TO_DATE('01/01/2024','dd/mm/yyyy'), TO_DATE('31/12/2024','dd/mm/yyyy'), 7, 40, 'JOSE CONTADOR', "
                                    "'CRC 1SP123456', 'MARIA DIRETORA', '123.456.789-00')"));
        dataModule.AssumeHostSession(&database.Host());
    }

    void TearDown() override
    {
        window.reset();
    }

    // Creates the window with `current` as the session's current company and shows it, as the
    // host does.
    TF_RelBalancete& Show(int current = 1)
    {
        database.Run(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:e); END;"),
                     {{QStringLiteral("e"), db::Value{double(current)}}});
        window = std::make_unique<TF_RelBalancete>();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    // Shows the window (see Show); the month is then set to March 2024 and the company combo
    // left, as a user does.
    TF_RelBalancete& Open(int current = 1)
    {
        Show(current);
        window->NumEdit3->SetValue(3);
        window->NumEdit2->SetValue(2024);
        window->DBLookupComboBox1CloseUp(window->DBLookupComboBox1);
        window->DefineSaida(TF_RelBalancete::Saida::Nenhuma);
        return *window;
    }

    void SetMemo(const QString& text) { window->MemoFilial->setPlainText(text); }

    // Runs the report as "Visualiza" does (without its output unless one was chosen). A failed
    // validation ends the click silently, as in the window.
    void Run()
    {
        try {
            window->B_Visualiza->Click();
        } catch (const toolkit::EAbort&) {
        }
    }

    // The rows of Q_Relatorio: classification|code|description|previous|letter|movement|letter|
    // current|letter, amounts with two decimals.
    QStringList Rows()
    {
        QStringList rows;
        db::Query& q = *window->Q_Relatorio;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (const char* name : {"CLASSIFICACAO", "CONTA", "DESCRICAO", "SALDO_ANTERIOR", "SIGLA_SALDO_ANTERIOR",
                                     "MOVIMENTO", "SIGLA_MOVIMENTO", "SALDO_ATUAL", "SIGLA_SALDO_ATUAL"}) {
                db::Field& f = q.FieldByName(QString::fromLatin1(name));
                cells << (f.DataType() == db::FieldType::Float && !f.IsNull() ? QString::number(f.AsFloat(), 'f', 2)
                                                                                : f.AsString());
            }
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    QStringList Classifications()
    {
        QStringList list;
        for (const QString& row : Rows())
            list << row.section(QLatin1Char('|'), 0, 0);
        return list;
    }

    QStringList KeySet()
    {
        QStringList ids;
        const db::ResultSet r = database.Run(QStringLiteral("SELECT NUMERO FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO"));
        for (const auto& row : r.rows)
            ids << testsupport::Show(row[0]);
        return ids;
    }

    moduletest::ModuleDatabase database;
    TDataModule_Library dataModule;
    toolkit::DialogRecorder dialogs;
    std::unique_ptr<TF_RelBalancete> window;

private:
    testsupport::FormatSettingsGuard formatSettings_;
};

} // namespace balancetetest
