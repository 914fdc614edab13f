// PKG_CONTABILIZACAO (release days of the closing, posting check) and PKG_INCONSISTENCIA_CONTABIL
// (recording the inconsistencies of the last refused posting).
#include "server/RoutineSupport.h"
#include "server/Sql.h"

#include <QLocale>

namespace server::routines {

namespace {

using db::sqlite::CallContext;
using db::sqlite::Routine;
using db::sqlite::SqlType;

// One row of INCONSISTENCIA_CONTABILIZACAO before it is written: the values that identify the
// entry, repeated for each problem, and the problem's text.
struct Inconsistencia {
    Value empresa;
    QString data;  // canonical date text
    int64_t chave = 0;
    QString especie;
    QString documento;
    QString descricao;
};

// The inconsistencies kept by the last refused CONTABILIZA of the session.
struct PostingPackage {
    // Replaced whole by the next refused posting and emptied by ZERA_INCONSISTENCIA; an accepted
    // posting leaves it as it was.
    std::vector<Inconsistencia> pendentes;
};

// Both packages reach the list through this one slot name, so that GRAVA_INCONSISTENCIA finds what
// CONTABILIZA kept.
PostingPackage& Package(CallContext& call)
{
    return call.session.Slot<PostingPackage>("VORTA_FIS.PKG_CONTABILIZACAO");
}

// Cents as Brazilian text for the messages: 123456 becomes "1.234,56".
QString Money(int64_t cents)
{
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil.toString(double(cents) / 100.0, 'f', 2);
}

// Lists the days, in the month of the given date, that have a release for the company not yet
// reprocessed, as in "05/02/2024, 20/02/2024". Null when an argument is missing or the month has
// no such day.
Value VerificaLiberacao(CallContext& call, const std::vector<Value>& args)
{
    const auto company = NumberArg(args[0]);
    const auto day = DayArg(args[1]);
    if (!company || !day)
        return {};
    const QDate first(day->year(), day->month(), 1);
    db::sqlite::NativeStatement st(call.db(), QStringLiteral(
        "SELECT DATA FROM \"VORTA_FIS.LIBERACAO_FECHAMENTO\""
        " WHERE CODIGO_EMPRESA = ?1 AND REPROCESSADO = 0 AND DATA >= ?2 AND DATA < ?3 ORDER BY DATA"));
    // The upper bound is the first day of the next month and is itself left out: 15/12/2024 gives
    // 01/12/2024 up to, but not including, 01/01/2025.
    st.Bind(1, *company).Bind(2, DayText(first)).Bind(3, DayText(first.addMonths(1)));
    QStringList days;
    while (st.Step()) {
        // The table's key is the company and DATA with its time, so two rows can fall on one day;
        // the day is listed once.
        const QString text = DayOfText(st.Text(0)).toString(QStringLiteral("dd/MM/yyyy"));
        if (!days.contains(text))
            days << text;
    }
    if (days.isEmpty())
        return {};
    return days.join(QStringLiteral(", "));
}

// Runs through all the checks before refusing, so one call reports the entry's problems together.
// It writes to no table: success returns null, a refusal keeps the list in the session and raises
// 20100.
Value Contabiliza(CallContext& call, const std::vector<Value>& args)
{
    const auto id = IntArg(args[0]);
    if (!id)
        Raise(20002, QStringLiteral("Lançamento contábil não informado."));
    sqlite3* db = call.db();

    db::sqlite::NativeStatement entry(db, QStringLiteral(
        "SELECT CODIGO_EMPRESA, DATA, ESPECIE, DOCUMENTO FROM \"VORTA_FIS.LANCAMENTO_CONTABIL\""
        " WHERE ID_LANCAMENTO_CONTABIL = ?1"));
    entry.Bind(1, *id);
    // Without the entry there is nothing to attach a problem to, so this raises at once and the
    // session's list stays untouched.
    if (!entry.Step())
        Raise(20002, QStringLiteral("Lançamento contábil %1 não encontrado.").arg(*id));
    const int64_t company = entry.Int(0);
    Inconsistencia base;
    base.empresa = company;
    base.data = entry.Text(1);
    base.chave = *id;
    base.especie = entry.IsNull(2) ? QStringLiteral("LANÇAMENTO CONTÁBIL") : entry.Text(2);
    base.documento = entry.IsNull(3) ? QString::number(*id) : entry.Text(3);

    std::vector<Inconsistencia> found;
    auto add = [&](const QString& text) {
        Inconsistencia i = base;
        i.descricao = text;
        found.push_back(std::move(i));
    };

    // Accounts are compared with this company, not with the entry's own. Without it that
    // comparison is skipped, while the other checks still run.
    const auto head = HeadCompany(db, company);
    if (!head)
        add(QStringLiteral("Empresa %1 não cadastrada.").arg(company));

    // The left join keeps items whose account does not exist, with the account columns null. The
    // EXISTS finds subaccounts by range: '/' directly follows '.' in byte order, so for "1.1" the
    // codes between "1.1." and "1.1/" include "1.1.01" but not "1.10".
    db::sqlite::NativeStatement items(db, QStringLiteral(
        "SELECT I.CODIGO_CONTA_CONTABIL, I.ID_FILIAL, I.TIPO, CAST(round(I.VALOR * 100) AS INTEGER),"
        "       C.CODIGO_EMPRESA, C.ATIVA, C.CLASSIFICACAO,"
        "       EXISTS (SELECT 1 FROM \"VORTA_FIS.CONTA_CONTABIL\" F WHERE F.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
        "               AND F.CLASSIFICACAO > C.CLASSIFICACAO || '.' AND F.CLASSIFICACAO < C.CLASSIFICACAO || '/'),"
        "       (SELECT ATIVO FROM \"VORTA_FIS.FILIAL\" B WHERE B.ID_FILIAL = I.ID_FILIAL)"
        " FROM \"VORTA_FIS.ITEM_LANCAMENTO_CONTABIL\" I"
        " LEFT JOIN \"VORTA_FIS.CONTA_CONTABIL\" C ON C.CODIGO_CONTA_CONTABIL = I.CODIGO_CONTA_CONTABIL"
        " WHERE I.ID_LANCAMENTO_CONTABIL = ?1 ORDER BY I.rowid"));
    items.Bind(1, *id);
    // Whole cents, so that equal debits and credits compare equal without float remainders.
    int64_t debits = 0;
    int64_t credits = 0;
    int count = 0;
    while (items.Step()) {
        ++count;
        const int64_t account = items.Int(0);
        const int64_t cents = items.Int(3);
        (items.Text(2) == QLatin1String("D") ? debits : credits) += cents;
        if (cents <= 0)
            add(QStringLiteral("Item %1 (conta %2) com valor %3: o valor deve ser maior que zero.")
                    .arg(count).arg(account).arg(Money(cents)));
        // CODIGO_EMPRESA is never null in an existing account, so a null here means the join found
        // none.
        if (items.IsNull(4)) {
            add(QStringLiteral("Conta contábil %1 não cadastrada.").arg(account));
        } else {
            const QString classification = items.Text(6);
            if (head && items.Int(4) != *head)
                add(QStringLiteral("Conta contábil %1 (%2) não pertence ao plano de contas da empresa %3.")
                        .arg(account).arg(classification).arg(*head));
            if (items.Int(5) != 1)
                add(QStringLiteral("Conta contábil %1 (%2) inativa.").arg(account).arg(classification));
            if (items.Int(7) != 0)
                add(QStringLiteral("Conta contábil %1 (%2) é sintética (possui subcontas) e não aceita lançamentos.")
                        .arg(account).arg(classification));
        }
        // Null and 0 both stand for the head office, which has no row in FILIAL, where ids start
        // at 1.
        if (!items.IsNull(1) && items.Int(1) != 0) {
            if (items.IsNull(8))
                add(QStringLiteral("Filial %1 não cadastrada.").arg(items.Int(1)));
            else if (items.Int(8) != 1)
                add(QStringLiteral("Filial %1 inativa.").arg(items.Int(1)));
        }
    }
    // An entry with no items passes the balance check, 0 against 0, and needs this test of its
    // own.
    if (count == 0)
        add(QStringLiteral("Lançamento sem itens."));
    if (debits != credits)
        add(QStringLiteral("Total de débitos (%1) diferente do total de créditos (%2).").arg(Money(debits), Money(credits)));

    if (found.empty())
        return {};
    // Read before the move, which leaves found with no size to rely on. The list must be stored
    // before Raise, which does not return.
    const qsizetype n = qsizetype(found.size());
    Package(call).pendentes = std::move(found);
    Raise(20100, QStringLiteral("CTB_ONLINE - Lançamento contábil %1 não contabilizado: %2 inconsistência(s).")
                     .arg(*id).arg(n));
}

// Writes one row for each kept problem; with an empty list it writes none. The list is not emptied
// here: that is left to ZERA_INCONSISTENCIA.
Value GravaInconsistencia(CallContext& call, const std::vector<Value>&)
{
    auto& pendentes = Package(call).pendentes;
    db::sqlite::NativeStatement insert(call.db(), QStringLiteral(
        "INSERT INTO \"VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO\""
        " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    for (const auto& i : pendentes) {
        insert.BindValue(1, i.empresa).Bind(2, i.data).Bind(3, i.chave).Bind(4, i.especie).Bind(5, i.documento)
            .Bind(6, i.descricao.left(4000));
        insert.Run();
    }
    return {};
}

} // namespace

// The routines marked as procedure set no result type, and their implementations return an empty
// value.
void RegisterPostingPackages(db::sqlite::Registry& registry)
{
    Routine liberacao;
    liberacao.name = QStringLiteral("VORTA_FIS.PKG_CONTABILIZACAO.VERIFICA_LIBERACAO");
    liberacao.args = {SqlType::Number, SqlType::Date};
    liberacao.result = SqlType::Varchar2;
    liberacao.impl = VerificaLiberacao;
    registry.Add(std::move(liberacao));

    Routine contabiliza;
    contabiliza.name = QStringLiteral("VORTA_FIS.PKG_CONTABILIZACAO.CONTABILIZA");
    contabiliza.args = {SqlType::Number};
    contabiliza.procedure = true;
    contabiliza.impl = Contabiliza;
    registry.Add(std::move(contabiliza));

    Routine grava;
    grava.name = QStringLiteral("VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA");
    grava.procedure = true;
    grava.impl = GravaInconsistencia;
    registry.Add(std::move(grava));

    Routine zera;
    zera.name = QStringLiteral("VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA");
    zera.procedure = true;
    zera.impl = [](CallContext& call, const std::vector<Value>&) -> Value {
        Package(call).pendentes.clear();
        return {};
    };
    registry.Add(std::move(zera));
}

} // namespace server::routines
