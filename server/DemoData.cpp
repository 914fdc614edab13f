/*
 * Builds sample double-entry books for five companies, from January two years back up to the end
 * of a chosen month, and sends them to a BookWriter. Companies, branches and charts go first, then
 * the opening entries, then a day-by-day run over all units with sales, taxes, purchases, payments
 * and payrolls. Books passes each posting to the writer and also keeps the balances in the Unit,
 * and later postings read those balances to fix their amounts. One generator, seeded from the
 * first year, supplies the random figures, so the order of calls is part of the result.
 */
#include "server/DemoData.h"

#include "server/BrazilianIds.h"
#include "server/DataWriter.h"
#include "server/RoutineSupport.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <deque>
#include <map>

namespace server {

namespace {

// One row of the chart. Classifications are plain ASCII and are read as Latin-1, while
// descriptions hold accented letters and are read as UTF-8. The position in kChart matters too:
// WriteChart numbers the accounts in that order, so a row inserted in the middle shifts the codes
// of the rows after it.
struct ChartLine {
    const char* classification;
    const char* description;
    bool active = true;
};

// Five levels: group, subgroup, account group, account, analytic account.
const ChartLine kChart[] = {
    {"1", "ATIVO"},
    {"1.1", "ATIVO CIRCULANTE"},
    {"1.1.1", "DISPONÍVEL"},
    {"1.1.1.01", "CAIXA"},
    {"1.1.1.01.001", "Caixa Geral"},
    {"1.1.1.01.002", "Fundo Fixo de Caixa"},
    {"1.1.1.02", "BANCOS CONTA MOVIMENTO"},
    {"1.1.1.02.001", "Banco Mercantil Paulista S.A."},
    {"1.1.1.02.002", "Banco Cooperativo do Interior"},
    {"1.1.1.03", "APLICAÇÕES DE LIQUIDEZ IMEDIATA"},
    {"1.1.1.03.001", "Certificados de Depósito Bancário"},
    {"1.1.1.03.002", "Fundos de Investimento"},
    {"1.1.2", "CRÉDITOS"},
    {"1.1.2.01", "CLIENTES"},
    {"1.1.2.01.001", "Duplicatas a Receber"},
    {"1.1.2.01.002", "Cartões de Crédito a Receber"},
    {"1.1.2.01.003", "(-) Perdas Estimadas com Créditos"},
    {"1.1.2.02", "TRIBUTOS A RECUPERAR"},
    {"1.1.2.02.001", "ICMS a Recuperar"},
    {"1.1.2.02.002", "PIS a Recuperar"},
    {"1.1.2.02.003", "COFINS a Recuperar"},
    {"1.1.2.02.004", "IRRF a Compensar"},
    {"1.1.2.03", "ADIANTAMENTOS"},
    {"1.1.2.03.001", "Adiantamentos a Fornecedores"},
    {"1.1.2.03.002", "Adiantamentos de Salários"},
    {"1.1.2.03.003", "Adiantamentos de Férias"},
    {"1.1.3", "ESTOQUES"},
    {"1.1.3.01", "MERCADORIAS"},
    {"1.1.3.01.001", "Mercadorias para Revenda"},
    {"1.1.3.01.002", "Mercadorias em Trânsito", false},
    {"1.1.3.02", "MATERIAIS"},
    {"1.1.3.02.001", "Material de Consumo"},
    {"1.1.3.02.002", "Material de Embalagem"},
    {"1.1.4", "DESPESAS DO EXERCÍCIO SEGUINTE"},
    {"1.1.4.01", "DESPESAS ANTECIPADAS"},
    {"1.1.4.01.001", "Prêmios de Seguros a Apropriar"},
    {"1.1.4.01.002", "Assinaturas e Anuidades a Apropriar"},
    {"1.2", "ATIVO NÃO CIRCULANTE"},
    {"1.2.1", "REALIZÁVEL A LONGO PRAZO"},
    {"1.2.1.01", "DEPÓSITOS JUDICIAIS"},
    {"1.2.1.01.001", "Depósitos Judiciais Trabalhistas"},
    {"1.2.1.01.002", "Depósitos Judiciais Tributários"},
    {"1.2.2", "INVESTIMENTOS"},
    {"1.2.2.01", "PARTICIPAÇÕES SOCIETÁRIAS"},
    {"1.2.2.01.001", "Participações em Coligadas"},
    {"1.2.3", "IMOBILIZADO"},
    {"1.2.3.01", "BENS EM OPERAÇÃO"},
    {"1.2.3.01.001", "Terrenos"},
    {"1.2.3.01.002", "Edificações"},
    {"1.2.3.01.003", "Máquinas e Equipamentos"},
    {"1.2.3.01.004", "Móveis e Utensílios"},
    {"1.2.3.01.005", "Veículos"},
    {"1.2.3.01.006", "Equipamentos de Informática"},
    {"1.2.3.02", "(-) DEPRECIAÇÃO ACUMULADA"},
    {"1.2.3.02.001", "(-) Depreciação de Edificações"},
    {"1.2.3.02.002", "(-) Depreciação de Máquinas e Equipamentos"},
    {"1.2.3.02.003", "(-) Depreciação de Móveis e Utensílios"},
    {"1.2.3.02.004", "(-) Depreciação de Veículos"},
    {"1.2.3.02.005", "(-) Depreciação de Equipamentos de Informática"},
    {"1.2.4", "INTANGÍVEL"},
    {"1.2.4.01", "SOFTWARES E MARCAS"},
    {"1.2.4.01.001", "Softwares"},
    {"1.2.4.01.002", "Marcas e Patentes", false},
    {"2", "PASSIVO"},
    {"2.1", "PASSIVO CIRCULANTE"},
    {"2.1.1", "FORNECEDORES"},
    {"2.1.1.01", "FORNECEDORES DE MERCADORIAS"},
    {"2.1.1.01.001", "Fornecedores Nacionais"},
    {"2.1.1.01.002", "Fornecedores Estrangeiros", false},
    {"2.1.2", "OBRIGAÇÕES TRABALHISTAS E PREVIDENCIÁRIAS"},
    {"2.1.2.01", "SALÁRIOS E REMUNERAÇÕES"},
    {"2.1.2.01.001", "Salários a Pagar"},
    {"2.1.2.01.002", "Pró-Labore a Pagar"},
    {"2.1.2.01.003", "Férias a Pagar"},
    {"2.1.2.01.004", "13º Salário a Pagar"},
    {"2.1.2.02", "ENCARGOS SOCIAIS A RECOLHER"},
    {"2.1.2.02.001", "INSS a Recolher"},
    {"2.1.2.02.002", "FGTS a Recolher"},
    {"2.1.2.02.003", "Contribuição Sindical a Recolher"},
    {"2.1.3", "OBRIGAÇÕES TRIBUTÁRIAS"},
    {"2.1.3.01", "IMPOSTOS E CONTRIBUIÇÕES A RECOLHER"},
    {"2.1.3.01.001", "ICMS a Recolher"},
    {"2.1.3.01.002", "PIS a Recolher"},
    {"2.1.3.01.003", "COFINS a Recolher"},
    {"2.1.3.01.004", "ISS a Recolher"},
    {"2.1.3.01.005", "IRRF a Recolher"},
    {"2.1.3.01.006", "IRPJ a Recolher"},
    {"2.1.3.01.007", "CSLL a Recolher"},
    {"2.1.4", "EMPRÉSTIMOS E FINANCIAMENTOS"},
    {"2.1.4.01", "INSTITUIÇÕES FINANCEIRAS"},
    {"2.1.4.01.001", "Empréstimos Bancários"},
    {"2.1.4.01.002", "Financiamentos de Veículos", false},
    {"2.1.5", "OUTRAS OBRIGAÇÕES"},
    {"2.1.5.01", "CONTAS A PAGAR"},
    {"2.1.5.01.001", "Aluguéis a Pagar"},
    {"2.1.5.01.002", "Energia Elétrica a Pagar"},
    {"2.1.5.01.003", "Dividendos a Pagar"},
    {"2.2", "PASSIVO NÃO CIRCULANTE"},
    {"2.2.1", "EXIGÍVEL A LONGO PRAZO"},
    {"2.2.1.01", "EMPRÉSTIMOS DE LONGO PRAZO"},
    {"2.2.1.01.001", "Financiamentos de Longo Prazo"},
    {"2.2.1.01.002", "Parcelamentos Tributários"},
    {"3", "PATRIMÔNIO LÍQUIDO"},
    {"3.1", "CAPITAL E RESERVAS"},
    {"3.1.1", "CAPITAL SOCIAL"},
    {"3.1.1.01", "CAPITAL SUBSCRITO"},
    {"3.1.1.01.001", "Capital Social Subscrito"},
    {"3.1.1.01.002", "(-) Capital a Integralizar"},
    {"3.1.2", "RESERVAS"},
    {"3.1.2.01", "RESERVAS DE LUCROS"},
    {"3.1.2.01.001", "Reserva Legal"},
    {"3.1.2.01.002", "Reserva de Lucros a Realizar"},
    {"3.1.3", "LUCROS OU PREJUÍZOS ACUMULADOS"},
    {"3.1.3.01", "RESULTADOS ACUMULADOS"},
    {"3.1.3.01.001", "Lucros Acumulados"},
    {"3.1.3.01.002", "(-) Prejuízos Acumulados"},
    {"4", "RECEITAS"},
    {"4.1", "RECEITA OPERACIONAL"},
    {"4.1.1", "RECEITA BRUTA"},
    {"4.1.1.01", "VENDAS DE MERCADORIAS"},
    {"4.1.1.01.001", "Vendas de Mercadorias à Vista"},
    {"4.1.1.01.002", "Vendas de Mercadorias a Prazo"},
    {"4.1.1.02", "PRESTAÇÃO DE SERVIÇOS"},
    {"4.1.1.02.001", "Receita de Serviços"},
    {"4.1.2", "(-) DEDUÇÕES DA RECEITA BRUTA"},
    {"4.1.2.01", "TRIBUTOS SOBRE VENDAS"},
    {"4.1.2.01.001", "(-) ICMS sobre Vendas"},
    {"4.1.2.01.002", "(-) PIS sobre Faturamento"},
    {"4.1.2.01.003", "(-) COFINS sobre Faturamento"},
    {"4.1.2.01.004", "(-) ISS sobre Serviços"},
    {"4.1.2.02", "DEVOLUÇÕES E ABATIMENTOS"},
    {"4.1.2.02.001", "(-) Devoluções de Vendas"},
    {"4.1.2.02.002", "(-) Descontos Incondicionais"},
    {"4.2", "RECEITAS FINANCEIRAS"},
    {"4.2.1", "RENDIMENTOS E JUROS"},
    {"4.2.1.01", "JUROS E RENDIMENTOS"},
    {"4.2.1.01.001", "Rendimentos de Aplicações Financeiras"},
    {"4.2.1.01.002", "Juros Recebidos"},
    {"4.2.1.01.003", "Descontos Obtidos"},
    {"4.3", "OUTRAS RECEITAS OPERACIONAIS"},
    {"4.3.1", "OUTRAS RECEITAS"},
    {"4.3.1.01", "RECEITAS DIVERSAS"},
    {"4.3.1.01.001", "Receita de Aluguéis"},
    {"4.3.1.01.002", "Ganho na Venda de Imobilizado"},
    {"5", "CUSTOS E DESPESAS"},
    {"5.1", "CUSTOS"},
    {"5.1.1", "CUSTO DAS VENDAS"},
    {"5.1.1.01", "CUSTO DAS MERCADORIAS VENDIDAS"},
    {"5.1.1.01.001", "Custo das Mercadorias Vendidas"},
    {"5.1.1.01.002", "Custo dos Serviços Prestados"},
    {"5.2", "DESPESAS OPERACIONAIS"},
    {"5.2.1", "DESPESAS COM PESSOAL"},
    {"5.2.1.01", "REMUNERAÇÕES"},
    {"5.2.1.01.001", "Salários e Ordenados"},
    {"5.2.1.01.002", "Pró-Labore"},
    {"5.2.1.01.003", "Férias"},
    {"5.2.1.01.004", "13º Salário"},
    {"5.2.1.01.005", "Horas Extras"},
    {"5.2.1.02", "ENCARGOS SOCIAIS"},
    {"5.2.1.02.001", "INSS"},
    {"5.2.1.02.002", "FGTS"},
    {"5.2.1.03", "BENEFÍCIOS"},
    {"5.2.1.03.001", "Vale-Transporte"},
    {"5.2.1.03.002", "Vale-Refeição"},
    {"5.2.1.03.003", "Assistência Médica"},
    {"5.2.2", "DESPESAS ADMINISTRATIVAS"},
    {"5.2.2.01", "OCUPAÇÃO"},
    {"5.2.2.01.001", "Aluguéis"},
    {"5.2.2.01.002", "Energia Elétrica"},
    {"5.2.2.01.003", "Água e Esgoto"},
    {"5.2.2.01.004", "Condomínio"},
    {"5.2.2.02", "SERVIÇOS DE TERCEIROS"},
    {"5.2.2.02.001", "Honorários Contábeis"},
    {"5.2.2.02.002", "Honorários Advocatícios"},
    {"5.2.2.02.003", "Serviços de Limpeza"},
    {"5.2.2.02.004", "Segurança e Vigilância"},
    {"5.2.2.03", "DESPESAS GERAIS"},
    {"5.2.2.03.001", "Telefone e Internet"},
    {"5.2.2.03.002", "Material de Escritório"},
    {"5.2.2.03.003", "Correios e Malotes"},
    {"5.2.2.03.004", "Depreciação"},
    {"5.2.2.03.005", "Seguros"},
    {"5.2.3", "DESPESAS COMERCIAIS"},
    {"5.2.3.01", "DESPESAS COM VENDAS"},
    {"5.2.3.01.001", "Comissões sobre Vendas"},
    {"5.2.3.01.002", "Propaganda e Publicidade"},
    {"5.2.3.01.003", "Fretes sobre Vendas"},
    {"5.2.4", "DESPESAS TRIBUTÁRIAS"},
    {"5.2.4.01", "IMPOSTOS E TAXAS"},
    {"5.2.4.01.001", "IPTU"},
    {"5.2.4.01.002", "IPVA"},
    {"5.2.4.01.003", "Taxas Municipais"},
    {"5.2.5", "DESPESAS FINANCEIRAS"},
    {"5.2.5.01", "ENCARGOS FINANCEIROS"},
    {"5.2.5.01.001", "Juros Pagos"},
    {"5.2.5.01.002", "Tarifas Bancárias"},
    {"5.2.5.01.003", "IOF"},
    {"5.2.5.01.004", "Descontos Concedidos"},
    {"5.3", "TRIBUTOS SOBRE O LUCRO"},
    {"5.3.1", "IMPOSTO DE RENDA E CONTRIBUIÇÃO SOCIAL"},
    {"5.3.1.01", "PROVISÕES"},
    {"5.3.1.01.001", "Provisão para IRPJ"},
    {"5.3.1.01.002", "Provisão para CSLL"},
};

// Deterministic numbers for the simulation.
struct Lcg {
    uint64_t state;
    uint32_t Next()
    {
        // The unsigned product wraps modulo 2^64, which is the modulus of the generator. Only the
        // upper 31 bits are returned, because the low bits of such a generator repeat in short
        // cycles. Results run from 0 to 2147483647.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    }
    // Both ends are included: Between(600, 900) takes the remainder by 301 and gives 600 to 900.
    // hi must not be below lo, since hi equal to lo - 1 would divide by zero. Each call uses up
    // one number, so a call added or removed changes the figures drawn after it.
    int64_t Between(int64_t lo, int64_t hi) { return lo + int64_t(Next() % uint64_t(hi - lo + 1)); }
};

// Paints the logo in memory and returns it as the bytes of a BMP file, so no image file has to be
// shipped with the program.
QByteArray Logo()
{
    QImage image(240, 90, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background must be filled before painting.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 90);
    sky.setColorAt(0, QColor(255, 196, 64));
    sky.setColorAt(1, QColor(230, 90, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    // The circle reaches from y 22 to y 118. The horizon is painted afterwards and covers its
    // lower part down to the image's edge at 90, which leaves a half disc showing.
    p.drawEllipse(QPointF(60, 70), 48, 48);  // the rising sun
    p.setBrush(QColor(20, 60, 120));
    p.drawRect(0, 70, 240, 20);              // the horizon
    p.setBrush(QColor(20, 60, 120));
    // Height grows by as much as the top rises, so the bars share the base line y 70: the first is
    // 58 + 12 and the last 16 + 54.
    for (int i = 0; i < 4; ++i)              // bars of a growing chart
        p.drawRect(130 + i * 26, 58 - i * 14, 18, 12 + i * 14);
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// One unit that keeps books: a head office or a branch, posting on a chart.
struct Unit {
    int64_t company;                // the company that posts
    std::optional<int64_t> branch;  // ID_FILIAL, none for a head office
    // Borrowed, not owned: several units point to the same chart, which must outlive them.
    const std::map<QString, int64_t>* chart;
    double scale;
    QString name;
    std::map<int64_t, int64_t> balance;  // account -> debit-positive cents
    // Amounts still to be collected or paid, each with its due date. Each queue gets a fixed delay
    // added to days that only move forward, so it stays sorted by date and looking at the front is
    // enough.
    std::deque<std::pair<QDate, int64_t>> cards, receivables, payables;
    // Cost of the goods sold since the last purchase; the next purchase buys back exactly this
    // much and resets it to zero.
    int64_t costSincePurchase = 0;
    int nextInvoice = 1000;
};

// The single way into the ledger: it checks an entry, sends it to the writer and updates the
// unit's balances in one step, so the balances match what was written. It borrows both the writer
// and the generator.
class Books {
public:
    Books(BookWriter& w, Lcg& rng) : w_(w), rng_(rng) {}

    // Amounts are positive cents, and the side is told by tipo: 'D' is a debit and other values
    // count as a credit. account is a bare pointer to a classification, so its text must live
    // until the posting returns.
    struct Line {
        const char* account;
        char tipo;
        int64_t cents;
    };

    // Shorthand for entries whose lines are known when the code is written. CloseYear collects its
    // lines at run time and calls PostLines directly.
    void Post(Unit& u, const QDate& day, const QString& historico, std::initializer_list<Line> lines,
              const QString& especie = {}, const QString& documento = {}, int origem = 1)
    {
        std::vector<Line> v(lines);
        PostLines(u, day, historico, v, especie, documento, origem);
    }

    void PostLines(Unit& u, const QDate& day, const QString& historico, const std::vector<Line>& lines,
                   const QString& especie, const QString& documento, int origem)
    {
        // Debits add and credits subtract, so a balanced entry ends at zero. Amounts must not be
        // negative: such a line would count in this sum but be left out below, and the written
        // entry would no longer balance.
        int64_t net = 0;
        bool any = false;
        for (const Line& l : lines) {
            net += l.tipo == 'D' ? l.cents : -l.cents;
            any = any || l.cents > 0;
        }
        // Checked in debug builds only; Q_ASSERT vanishes in release builds, so callers have to
        // make their lines balance.
        Q_ASSERT(net == 0);
        // An entry with nothing but zeros is dropped before its header is written. Callers rely on
        // this and post taxes or interest without testing for zero first, as in the first month,
        // when no INSS is owed yet.
        if (!any)
            return;
        const int64_t entry = w_.Entry(u.company, day, origem, historico, especie, documento);
        for (const Line& l : lines) {
            // A zero line inside a real entry gets no item row.
            if (l.cents <= 0)
                continue;
            // at() throws for a classification that the chart lacks, where operator[] would
            // quietly add it with code 0.
            const int64_t account = u.chart->at(QString::fromLatin1(l.account));
            w_.Item(entry, account, u.branch, l.tipo, l.cents);
            u.balance[account] += l.tipo == 'D' ? l.cents : -l.cents;
        }
    }

    // Debit-positive cents, so what a unit owes comes back negative and callers put a minus in
    // front. An account not yet used reads as 0 and is added to the map by the lookup, which is
    // why the unit is not const.
    int64_t Balance(Unit& u, const char* account) { return u.balance[u.chart->at(QString::fromLatin1(account))]; }

    Lcg& rng() { return rng_; }

private:
    BookWriter& w_;
    Lcg& rng_;
};

// Takes hundredths of a percent and rounds half a cent up: Pct(12345, 165) is 2036925 + 5000,
// divided by 10000, which gives 204. The rounding suits amounts from zero upwards, because integer
// division cuts towards zero.
int64_t Pct(int64_t cents, int64_t basisPoints) { return (cents * basisPoints + 5000) / 10000; }

// Selling days run from Monday to Saturday. The two functions below count Monday to Friday only,
// and none of the three knows public holidays.
bool BusinessDay(const QDate& d) { return d.dayOfWeek() != Qt::Sunday; }

// Finds the nth weekday, Monday to Friday, by walking from the 1st: in a month that begins on a
// Saturday, n = 1 gives the 3rd. n must be at least 1, or the test never matches. The largest n
// used is 15, and even the shortest month has 20 weekdays, so the result stays in the month.
QDate NthBusinessDay(int year, int month, int n)
{
    QDate d(year, month, 1);
    int seen = 0;
    while (true) {
        if (d.dayOfWeek() <= 5 && ++seen == n)
            return d;
        d = d.addDays(1);
    }
}

QDate LastBusinessDay(int year, int month)
{
    // Adding a month to the 1st and taking a day off gives the last day for any month length and
    // in leap years. A month ending on a Sunday then steps back two days, to the Friday.
    QDate d = QDate(year, month, 1).addMonths(1).addDays(-1);
    while (d.dayOfWeek() > 5)
        d = d.addDays(-1);
    return d;
}

QString Ref(const QDate& d) { return d.toString(QStringLiteral("MM/yyyy")); }

// Posts all that one unit does on one day: first sales and collections, then purchases and
// supplier payments, then the duties tied to a certain weekday of the month. The order matters,
// because the month-end steps read balances that the earlier steps have just changed. Days must be
// passed in ascending order, or the due-date queues would lose their order.
void SimulateDay(Books& b, Unit& u, const QDate& day)
{
    Lcg& rng = b.rng();
    const QString dayText = day.toString(QStringLiteral("dd/MM/yyyy"));
    const int year = day.year();
    const int month = day.month();

    if (BusinessDay(day)) {
        // Sales are 15,000.00 to 26,000.00 reais for a unit of scale 1 and shrink with the scale;
        // the result is cut to whole cents.
        const int64_t sales = int64_t(u.scale * double(rng.Between(1500000, 2600000)));
        const int64_t cash = Pct(sales, 5500);
        const int64_t card = Pct(sales, 2800);
        // Credit sales are the remainder, not a third percentage, so rounding can't unbalance the
        // entry: sales of 2000000 cents split into 1100000 cash, 560000 card and 340000 credit.
        const int64_t credit = sales - cash - card;
        b.Post(u, day, QStringLiteral("Vendas de mercadorias do dia %1 conf. cupons fiscais e NF-e").arg(dayText),
               {{"1.1.1.01.001", 'D', cash}, {"1.1.2.01.002", 'D', card}, {"1.1.2.01.001", 'D', credit},
                {"4.1.1.01.001", 'C', cash + card}, {"4.1.1.01.002", 'C', credit}},
               QStringLiteral("CUPOM FISCAL"), QStringLiteral("RD%1").arg(day.toString(QStringLiteral("yyMMdd"))));
        // Sales of 2000000 cents give 360000 of ICMS, 33000 of PIS and 152000 of COFINS, debited
        // as deductions from revenue and credited as tax owed.
        const int64_t icms = Pct(sales, 1800), pis = Pct(sales, 165), cofins = Pct(sales, 760);
        b.Post(u, day, QStringLiteral("Tributos sobre as vendas do dia %1").arg(dayText),
               {{"4.1.2.01.001", 'D', icms}, {"4.1.2.01.002", 'D', pis}, {"4.1.2.01.003", 'D', cofins},
                {"2.1.3.01.001", 'C', icms}, {"2.1.3.01.002", 'C', pis}, {"2.1.3.01.003", 'C', cofins}});
        const int64_t cost = Pct(sales, 4500);
        b.Post(u, day, QStringLiteral("Baixa do custo das mercadorias vendidas em %1").arg(dayText),
               {{"5.1.1.01.001", 'D', cost}, {"1.1.3.01.001", 'C', cost}});
        u.costSincePurchase += cost;
        // The day's cash goes to the bank in full, so the main cash account is back at zero after
        // each selling day.
        b.Post(u, day, QStringLiteral("Depósito do numerário do dia %1").arg(dayText),
               {{"1.1.1.02.001", 'D', cash}, {"1.1.1.01.001", 'C', cash}}, QStringLiteral("DEPÓSITO"));
        // Thirty days move the due date on by two weekdays, so a Friday's card sales fall due on a
        // Sunday. The 28 days of the credit sales are whole weeks and keep the weekday.
        u.cards.emplace_back(day.addDays(30), card);
        u.receivables.emplace_back(day.addDays(28), credit);
    }

    int64_t cards = 0;
    // Takes all amounts due by today, not just today's, so what falls due on a Sunday waits in the
    // queue and is collected on Monday, together with the cards of a Saturday sale, due that same
    // Monday.
    while (!u.cards.empty() && u.cards.front().first <= day && BusinessDay(day)) {
        cards += u.cards.front().second;
        u.cards.pop_front();
    }
    if (cards > 0) {
        // The fee is 2.5 percent: from 560000 cents of cards, 546000 reach the bank and 14000
        // become an expense. The receivable is cleared by the full amount.
        const int64_t fee = Pct(cards, 250);
        b.Post(u, day, QStringLiteral("Recebimento de vendas com cartão, líquido da taxa da administradora"),
               {{"1.1.1.02.001", 'D', cards - fee}, {"5.2.5.01.002", 'D', fee}, {"1.1.2.01.002", 'C', cards}},
               QStringLiteral("EXTRATO"));
    }
    int64_t received = 0;
    while (!u.receivables.empty() && u.receivables.front().first <= day && BusinessDay(day)) {
        received += u.receivables.front().second;
        u.receivables.pop_front();
    }
    if (received > 0)
        b.Post(u, day, QStringLiteral("Recebimento de duplicatas em cobrança bancária"),
               {{"1.1.1.02.002", 'D', received}, {"1.1.2.01.001", 'C', received}}, QStringLiteral("BORDERÔ"));

    // Replenish the stock twice a week: the cost sold, bought with ICMS to recover.
    if ((day.dayOfWeek() == Qt::Monday || day.dayOfWeek() == Qt::Thursday) && u.costSincePurchase > 0) {
        // Finds the price that still leaves the cost after 18 percent of ICMS, that is cost /
        // 0.82, with 41 added to round to the nearest cent. A cost of 900000 gives a gross of
        // 1097561 and ICMS of 197561.
        const int64_t gross = (u.costSincePurchase * 100 + 41) / 82;
        const int64_t icms = gross - u.costSincePurchase;
        const QString nf = QString::number(u.nextInvoice++);
        b.Post(u, day, QStringLiteral("Compra de mercadorias conf. NF-e %1").arg(nf),
               {{"1.1.3.01.001", 'D', u.costSincePurchase}, {"1.1.2.02.001", 'D', icms}, {"2.1.1.01.001", 'C', gross}},
               QStringLiteral("NF ENTRADA"), nf);
        u.payables.emplace_back(day.addDays(28), gross);
        // Today's sales were added before the purchase, so Monday's covers Friday, Saturday and
        // Monday, and Thursday's covers Tuesday to Thursday. After it the stock account stands at
        // its opening value again.
        u.costSincePurchase = 0;
    }
    int64_t due = 0;
    // Suppliers are paid from Monday to Friday only, unlike the collections above, which also run
    // on Saturdays.
    while (!u.payables.empty() && u.payables.front().first <= day && day.dayOfWeek() <= 5) {
        due += u.payables.front().second;
        u.payables.pop_front();
    }
    if (due > 0)
        b.Post(u, day, QStringLiteral("Pagamento a fornecedores conf. borderô de %1").arg(dayText),
               {{"2.1.1.01.001", 'D', due}, {"1.1.1.02.001", 'C', due}}, QStringLiteral("BORDERÔ"));

    // The scale as a whole percentage. Reais times this number are cents already scaled: 12000
    // reais give 1200000 cents at scale 1 and 720000 at 0.6. The product is cut to an integer, so
    // a scale finer than one percent would lose its last digits.
    const int64_t s100 = int64_t(u.scale * 100);
    auto fixed = [&](int64_t reais) { return reais * s100; };  // cents for a head-office amount in reais
    if (day == NthBusinessDay(year, month, 1)) {
        // The whole open balance is paid, whatever payrolls it holds. In the first month no
        // payroll has been posted yet and the test fails.
        const int64_t salaries = b.Balance(u, "2.1.2.01.001");
        if (salaries < 0)
            b.Post(u, day, QStringLiteral("Pagamento da folha de salários"),
                   {{"2.1.2.01.001", 'D', -salaries}, {"1.1.1.02.001", 'C', -salaries}}, QStringLiteral("FOLHA"));
    }
    if (day == NthBusinessDay(year, month, 3))
        b.Post(u, day, QStringLiteral("Aluguel do imóvel ref. %1").arg(Ref(day)),
               {{"5.2.2.01.001", 'D', fixed(12000)}, {"1.1.1.02.001", 'C', fixed(12000)}}, QStringLiteral("RECIBO"));
    if (day == NthBusinessDay(year, month, 5)) {
        // Debts carry a credit balance, negative in this bookkeeping; the minus turns them into
        // the positive amounts that the debit lines need.
        const int64_t inss = -b.Balance(u, "2.1.2.02.001");
        const int64_t fgts = -b.Balance(u, "2.1.2.02.002");
        b.Post(u, day, QStringLiteral("Recolhimento de INSS e FGTS da competência anterior"),
               {{"2.1.2.02.001", 'D', inss}, {"2.1.2.02.002", 'D', fgts}, {"1.1.1.02.001", 'C', inss + fgts}},
               QStringLiteral("GUIA"));
        b.Post(u, day, QStringLiteral("Honorários contábeis ref. %1").arg(Ref(day.addMonths(-1))),
               {{"5.2.2.02.001", 'D', fixed(2500)}, {"1.1.1.02.001", 'C', fixed(2500)}}, QStringLiteral("NFS-e"));
    }
    if (day == NthBusinessDay(year, month, 8)) {
        const int64_t icms = -b.Balance(u, "2.1.3.01.001");
        b.Post(u, day, QStringLiteral("Recolhimento do ICMS apurado em %1").arg(Ref(day.addMonths(-1))),
               {{"2.1.3.01.001", 'D', icms}, {"1.1.1.02.001", 'C', icms}}, QStringLiteral("GUIA"));
        // The draw is in whole reais and is scaled afterwards, so each unit uses up one number
        // here whatever its size.
        const int64_t energy = fixed(rng.Between(2800, 4200));
        b.Post(u, day, QStringLiteral("Conta de energia elétrica ref. %1").arg(Ref(day.addMonths(-1))),
               {{"5.2.2.01.002", 'D', energy}, {"1.1.1.02.001", 'C', energy}}, QStringLiteral("FATURA"));
        const int64_t phone = fixed(rng.Between(600, 900));
        b.Post(u, day, QStringLiteral("Telefonia e internet ref. %1").arg(Ref(day.addMonths(-1))),
               {{"5.2.2.03.001", 'D', phone}, {"1.1.1.02.002", 'C', phone}}, QStringLiteral("FATURA"));
    }
    if (day == NthBusinessDay(year, month, 15)) {
        const int64_t pis = -b.Balance(u, "2.1.3.01.002");
        const int64_t cofins = -b.Balance(u, "2.1.3.01.003");
        b.Post(u, day, QStringLiteral("Recolhimento de PIS e COFINS"),
               {{"2.1.3.01.002", 'D', pis}, {"2.1.3.01.003", 'D', cofins}, {"1.1.1.02.001", 'C', pis + cofins}},
               QStringLiteral("DARF"));
    }
    if (day == LastBusinessDay(year, month)) {
        // Salaries, INSS and FGTS are booked as expense and debt here and paid later from the
        // balances of the debt accounts. A payroll of 4000000 cents adds 800000 of INSS and 320000
        // of FGTS.
        const int64_t payroll = fixed(rng.Between(38000, 42000));
        const int64_t inss = Pct(payroll, 2000), fgts = Pct(payroll, 800);
        b.Post(u, day, QStringLiteral("Folha de pagamento ref. %1").arg(Ref(day)),
               {{"5.2.1.01.001", 'D', payroll}, {"5.2.1.02.001", 'D', inss}, {"5.2.1.02.002", 'D', fgts},
                {"2.1.2.01.001", 'C', payroll}, {"2.1.2.02.001", 'C', inss}, {"2.1.2.02.002", 'C', fgts}},
               QStringLiteral("FOLHA"));
        // The third part is what the first two leave, so the credits always add up to the debit:
        // 180000 cents split into 72000, 63000 and 45000.
        const int64_t dep = fixed(1800);
        b.Post(u, day, QStringLiteral("Depreciação do mês %1").arg(Ref(day)),
               {{"5.2.2.03.004", 'D', dep}, {"1.2.3.02.003", 'C', Pct(dep, 4000)}, {"1.2.3.02.004", 'C', Pct(dep, 3500)},
                {"1.2.3.02.005", 'C', dep - Pct(dep, 4000) - Pct(dep, 3500)}});
        b.Post(u, day, QStringLiteral("Tarifas bancárias do mês %1").arg(Ref(day)),
               {{"5.2.5.01.002", 'D', fixed(180)}, {"1.1.1.02.002", 'C', fixed(180)}}, QStringLiteral("EXTRATO"));
        // ICMS of the month: credits of purchases against the debits of sales.
        const int64_t credit = b.Balance(u, "1.1.2.02.001");
        const int64_t debit = -b.Balance(u, "2.1.3.01.001");
        // Only the smaller side can be set off. If the purchases gave less credit than the sales
        // owe, the rest remains as tax to pay; otherwise the surplus credit stays for the next
        // month.
        const int64_t offset = std::min(credit, debit);
        b.Post(u, day, QStringLiteral("Apuração do ICMS do mês %1").arg(Ref(day)),
               {{"2.1.3.01.001", 'D', offset}, {"1.1.2.02.001", 'C', offset}}, QStringLiteral("LIVRO APURAÇÃO"));
        // Spare cash goes to a deposit certificate, which earns its interest.
        const int64_t bank = b.Balance(u, "1.1.1.02.001");
        const int64_t reserve = fixed(150000);
        // Money is moved only once the bank holds more than twice the reserve, which keeps small
        // surpluses in the account.
        if (bank > 2 * reserve) {
            // Dividing and multiplying by 100000 cents rounds down to whole thousands of reais.
            // With 40123456 in the bank and a reserve of 15000000, 25100000 are invested and
            // 15023456 stay.
            const int64_t invest = (bank - reserve) / 100000 * 100000;
            b.Post(u, day, QStringLiteral("Aplicação em CDB"),
                   {{"1.1.1.03.001", 'D', invest}, {"1.1.1.02.001", 'C', invest}}, QStringLiteral("EXTRATO"));
        }
        // Read after the investment above, so money invested today already earns its 0.85 percent:
        // 25100000 cents yield 213350. The interest is added to the certificate itself and so
        // compounds month by month.
        const int64_t yield = Pct(b.Balance(u, "1.1.1.03.001"), 85);
        b.Post(u, day, QStringLiteral("Rendimentos de aplicações financeiras do mês %1").arg(Ref(day)),
               {{"1.1.1.03.001", 'D', yield}, {"4.2.1.01.001", 'C', yield}}, QStringLiteral("EXTRATO"));
    }
}

const char* const kProvisionIrpj = "5.3.1.01.001";

// Income taxes of the year and the closing entry that carries the result into retained earnings.
void CloseYear(Books& b, Unit& u, int year)
{
    const QDate last(year, 12, 31);
    int64_t result = 0;  // debit-positive: negative is a profit
    // Groups 4 and 5 are picked by the first digit of the classification. Headings are visited as
    // well, but nothing is posted on them, so they add zero.
    for (const auto& [classification, code] : *u.chart)
        if (classification.startsWith(QLatin1Char('4')) || classification.startsWith(QLatin1Char('5')))
            result += u.balance[code];
    if (result < 0) {
        // A profit of 10000000 cents gives 2400000 of IRPJ and 900000 of CSLL; a loss gives
        // neither. This must be posted before the lines below are gathered, because both
        // provisions are group 5 accounts and have to be closed with the rest, leaving 6700000 for
        // retained earnings.
        const int64_t irpj = Pct(-result, 2400), csll = Pct(-result, 900);
        b.Post(u, last, QStringLiteral("Provisão para IRPJ e CSLL do exercício %1").arg(year),
               {{kProvisionIrpj, 'D', irpj}, {"5.3.1.01.002", 'D', csll}, {"2.1.3.01.006", 'C', irpj},
                {"2.1.3.01.007", 'C', csll}});
    }
    std::vector<Books::Line> lines;
    // Owns the classification texts that the lines point to, index for index, and has to stay
    // alive until PostLines returns.
    std::vector<QByteArray> keep;
    int64_t net = 0;
    for (const auto& [classification, code] : *u.chart) {
        if (!(classification.startsWith(QLatin1Char('4')) || classification.startsWith(QLatin1Char('5'))))
            continue;
        const int64_t balance = u.balance[code];
        if (balance == 0)
            continue;
        keep.push_back(classification.toLatin1());
        // Each account is cleared by its own amount on the opposite side, so a revenue of -10000
        // becomes a debit of 10000 and an expense of 7000 a credit of 7000.
        lines.push_back({nullptr, balance > 0 ? 'C' : 'D', balance > 0 ? balance : -balance});
        net += balance;
    }
    // The pointers are set once keep has stopped growing, so no reallocation can come between
    // taking a pointer and using it.
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].account = keep[i].constData();
    // Balances the entry with the net result: for the 10000 and 7000 above, net is -3000 and
    // retained earnings are credited with 3000. A loss is debited to the same account.
    lines.push_back({"3.1.3.01.001", net > 0 ? 'D' : 'C', net > 0 ? net : -net});
    // Once posted, the accounts of groups 4 and 5 stand at zero, so the next year's result starts
    // afresh. The entry carries origem 9, while other postings keep the default 1.
    b.PostLines(u, last, QStringLiteral("Encerramento do exercício %1: transferência do resultado para lucros acumulados").arg(year),
                lines, QStringLiteral("ENCERRAMENTO"), QString::number(year), 9);
}

// The year's payments of the previous year's taxes and dividends, those due up to the books' last day.
void PayYearTaxesAndDividends(Books& b, Unit& u, int year, const QDate& lastDay)
{
    const QDate january = LastBusinessDay(year, 1);
    if (january > lastDay)
        return;
    // CloseYear left these provisions on the tax accounts. After a year with a loss both are zero,
    // and PostLines drops the entry.
    const int64_t irpj = -b.Balance(u, "2.1.3.01.006"), csll = -b.Balance(u, "2.1.3.01.007");
    b.Post(u, january, QStringLiteral("Recolhimento de IRPJ e CSLL do exercício %1").arg(year - 1),
           {{"2.1.3.01.006", 'D', irpj}, {"2.1.3.01.007", 'D', csll}, {"1.1.1.02.001", 'C', irpj + csll}},
           QStringLiteral("DARF"));
    // Nothing is distributed from accumulated losses, or when the books end before 30 April. The
    // balance also holds what earlier years left undistributed.
    const int64_t retained = -b.Balance(u, "3.1.3.01.001");
    if (retained > 0 && QDate(year, 4, 30) <= lastDay) {
        // Five percent goes to the legal reserve and thirty to dividends, both cut to whole reais:
        // 6700055 cents give 335003 and 2010017, posted as 335000 and 2010000. The rest stays in
        // retained earnings.
        const int64_t legal = Pct(retained, 500) / 100 * 100;
        const int64_t dividends = Pct(retained, 3000) / 100 * 100;
        b.Post(u, QDate(year, 4, 30), QStringLiteral("Destinação do lucro do exercício %1 conf. ata da AGO").arg(year - 1),
               {{"3.1.3.01.001", 'D', legal + dividends}, {"3.1.2.01.001", 'C', legal}, {"2.1.5.01.003", 'C', dividends}},
               QStringLiteral("ATA"));
        // Sits inside the distribution test because it pays the debt created just above. In books
        // that end in April, the dividends are left as payable.
        if (NthBusinessDay(year, 5, 10) <= lastDay)
            b.Post(u, NthBusinessDay(year, 5, 10), QStringLiteral("Pagamento de dividendos aos sócios"),
                   {{"2.1.5.01.003", 'D', dividends}, {"1.1.1.02.001", 'C', dividends}}, QStringLiteral("TED"));
    }
}

// Writes the whole chart for one company, numbering the accounts upwards from firstCode, and
// returns the codes by classification. Postings name accounts by classification and find the code
// in this map.
std::map<QString, int64_t> WriteChart(BookWriter& w, int64_t company, int64_t firstCode)
{
    std::map<QString, int64_t> chart;
    int64_t code = firstCode;
    QStringList all;
    for (const ChartLine& line : kChart)
        all << QString::fromLatin1(line.classification);
    for (const ChartLine& line : kChart) {
        const QString classification = QString::fromLatin1(line.classification);
        bool leaf = true;
        // An account is a leaf if no other classification continues it after a dot. The dot is
        // essential: without it each line would match itself, and no account would be a leaf.
        for (const QString& other : all)
            if (other.startsWith(classification + QLatin1Char('.')))
                leaf = false;
        // Only leaves get a reduced number, counted from 10 by row and independent of firstCode:
        // the fifth row, 1.1.1.01.001, is 14 in both charts, with code 5 in one and 1005 in the
        // other. Headings get an empty one.
        w.Account(code, company, classification, QString::fromUtf8(line.description),
                  leaf ? QString::number(code - firstCode + 10) : QString(), line.active);
        chart[classification] = code++;
    }
    return chart;
}

} // namespace

// Fills an empty set of books through the writer. Only the year and month of lastMonth count,
// since the books run to that month's last day; each of the users is then granted the companies.
DemoInfo FillDemoData(BookWriter& w, const QDate& lastMonth, const QStringList& users)
{
    // Three calendar years in all: a lastMonth in May gives two full, closed years and an open one
    // that ends on 31 May.
    const int firstYear = lastMonth.year() - 2;
    const QDate lastDay(lastMonth.year(), lastMonth.month(), lastMonth.daysInMonth());
    // The head office and its two branches share this root and differ only in the four digits that
    // follow; the check digits are computed from all twelve.
    const QString root = QStringLiteral("23714589");
    w.Company(1, QStringLiteral("COMERCIAL ALVORADA DISTRIBUIDORA DE ALIMENTOS LTDA"), CnpjWithCheckDigits(root + QStringLiteral("0001")),
              InscricaoEstadualSp(QStringLiteral("11420377"), QStringLiteral("11")), QStringLiteral("São Paulo"),
              QStringLiteral("SP"), Logo());
    w.Company(2, QStringLiteral("COMERCIAL ALVORADA DISTRIBUIDORA DE ALIMENTOS LTDA - FILIAL CAMPINAS"),
              CnpjWithCheckDigits(root + QStringLiteral("0002")), InscricaoEstadualSp(QStringLiteral("24413850"), QStringLiteral("11")),
              QStringLiteral("Campinas"), QStringLiteral("SP"));
    w.Company(3, QStringLiteral("COMERCIAL ALVORADA DISTRIBUIDORA DE ALIMENTOS LTDA - FILIAL RIBEIRÃO PRETO"),
              CnpjWithCheckDigits(root + QStringLiteral("0003")), InscricaoEstadualSp(QStringLiteral("58230196"), QStringLiteral("11")),
              QStringLiteral("Ribeirão Preto"), QStringLiteral("SP"));
    w.Company(4, QStringLiteral("ALVORADA ATACADO E LOGÍSTICA S.A."), CnpjWithCheckDigits(QStringLiteral("419630270001")),
              InscricaoEstadualSp(QStringLiteral("33605718"), QStringLiteral("11")), QStringLiteral("Jundiaí"), QStringLiteral("SP"));
    w.Company(5, QStringLiteral("PADARIA E CONFEITARIA SÃO JOÃO LTDA ME"), CnpjWithCheckDigits(QStringLiteral("087215440001")),
              InscricaoEstadualSp(QStringLiteral("46711093"), QStringLiteral("11")), QStringLiteral("Sorocaba"), QStringLiteral("SP"));
    // The ids 1 to 3 given here are the ones the units below carry in their branch field. The
    // third row alone is marked as affiliated: it has a tax number of its own, with another root.
    w.Branch(1, 1, 2, 1, true, true, false);
    w.Branch(2, 1, 3, 2, true, true, false);
    w.Branch(3, 1, 4, 3, true, true, true);

    // Companies 1 to 4 post on company 1's chart, and company 5 has its own. Starting the second
    // at 1001 keeps the two ranges of codes apart. Both maps are declared before the units, which
    // hold pointers to them.
    const auto groupChart = WriteChart(w, 1, 1);
    const auto ownChart = WriteChart(w, 5, 1001);

    // The seed depends on the first year alone, so a repeated run with the same arguments draws
    // the same numbers.
    Lcg rng{uint64_t(firstYear) * 7919u};
    Books books(w, rng);
    std::vector<Unit> units;
    // The values follow the field order of Unit, so a field added in the middle must be added in
    // these rows too. The last number is the unit's first purchase invoice.
    units.push_back({1, std::nullopt, &groupChart, 1.0, QStringLiteral("Matriz"), {}, {}, {}, {}, 0, 1000});
    units.push_back({2, 1, &groupChart, 0.6, QStringLiteral("Campinas"), {}, {}, {}, {}, 0, 5000});
    units.push_back({3, 2, &groupChart, 0.45, QStringLiteral("Ribeirão Preto"), {}, {}, {}, {}, 0, 7000});
    units.push_back({4, 3, &groupChart, 0.5, QStringLiteral("Coligada"), {}, {}, {}, {}, 0, 3000});
    units.push_back({5, std::nullopt, &ownChart, 0.15, QStringLiteral("Padaria"), {}, {}, {}, {}, 0, 100});

    const QDate start(firstYear, 1, 2);
    for (Unit& u : units) {
        // Scale 1 gives 200000000 cents, or two million reais. The other opening amounts below are
        // percentages of it, apart from the petty cash fund.
        const int64_t capital = int64_t(u.scale * 100) * 2000000;
        books.Post(u, start, QStringLiteral("Integralização de capital social em moeda corrente"),
                   {{"1.1.1.02.001", 'D', capital}, {"3.1.1.01.001", 'C', capital}}, QStringLiteral("CONTRATO SOCIAL"));
        // Equipment takes 33 percent of the capital and the stock below another 20, so 47 percent
        // stays in the main bank account when trading begins.
        const int64_t furniture = Pct(capital, 1200), computers = Pct(capital, 600), vehicles = Pct(capital, 1500);
        books.Post(u, start, QStringLiteral("Aquisição de móveis, equipamentos de informática e veículos"),
                   {{"1.2.3.01.004", 'D', furniture}, {"1.2.3.01.006", 'D', computers}, {"1.2.3.01.005", 'D', vehicles},
                    {"1.1.1.02.001", 'C', furniture + computers + vehicles}}, QStringLiteral("NF ENTRADA"));
        // The stock must be in place before the first day is simulated, since that day's sales
        // already take their cost out of it.
        const int64_t stock = Pct(capital, 2000);
        books.Post(u, start, QStringLiteral("Estoque inicial de mercadorias"),
                   {{"1.1.3.01.001", 'D', stock}, {"1.1.1.02.001", 'C', stock}}, QStringLiteral("NF ENTRADA"));
        const int64_t fund = int64_t(u.scale * 100) * 2000;
        books.Post(u, start, QStringLiteral("Constituição do fundo fixo de caixa"),
                   {{"1.1.1.01.002", 'D', fund}, {"1.1.1.02.002", 'C', fund}});
    }
    // Within a year the order is fixed: last year's taxes and dividends, then the days, then the
    // closing. The first step needs the balances that the previous closing left.
    for (int year = firstYear; year <= lastDay.year(); ++year) {
        // The first year has no predecessor whose taxes could be due. These payments are posted
        // ahead of the year's days, so the bank balance read on those days already includes them.
        if (year > firstYear)
            for (Unit& u : units)
                PayYearTaxesAndDividends(books, u, year, lastDay);
        // Starts on 2 January; amounts due on the 1st wait in their queues for the next day that
        // takes them. The days form the outer loop, so the units take turns drawing from the
        // shared generator.
        for (QDate day(year, 1, 2); day.year() == year && day <= lastDay; day = day.addDays(1))
            for (Unit& u : units)
                SimulateDay(books, u, day);
        // The last year is never closed, even if the books run to December, so its revenues and
        // expenses keep their balances.
        if (year < lastDay.year())
            for (Unit& u : units)
                CloseYear(books, u, year);
    }

    // Fiscal years: the closed ones with the book's pages used, and the open one.
    const QString directors[] = {QStringLiteral("Helena Duarte Vasconcelos"), QStringLiteral("Helena Duarte Vasconcelos"),
                                 QStringLiteral("Helena Duarte Vasconcelos"), QStringLiteral("Otávio Brandão Lacerda"),
                                 QStringLiteral("José Aparecido Nogueira")};
    // Nine digits without the two check digits, which are computed when the row is filled. Like
    // the names above, they are indexed by company - 1.
    const QString cpfs[] = {QStringLiteral("318475062"), QStringLiteral("318475062"), QStringLiteral("318475062"),
                            QStringLiteral("204957318"), QStringLiteral("560193847")};
    for (int company = 1; company <= 5; ++company) {
        for (int i = 0; i <= lastDay.year() - firstYear; ++i) {
            const int year = firstYear + i;
            FiscalYearRow row;
            row.company = company;
            row.first = QDate(year, 1, 1);
            row.last = QDate(year, 12, 31);
            // Three numbers are set aside per company, one for each year: company 1 gets 13 to 15
            // and company 2 gets 16 to 18. A fourth year would run into the next company's
            // numbers.
            row.bookNumber = 10 + company * 3 + i;
            // The two closed years get a page count that falls with the company number, 298 and
            // 281 for company 1, and the open year gets 0.
            row.lastPage = i == 0 ? 318 - company * 20 : i == 1 ? 296 - company * 15 : 0;
            row.accountant = company == 5 ? QStringLiteral("Lúcia Fernandes Prado") : QStringLiteral("Marcos Antônio Ferreira");
            row.accountantCrc = company == 5 ? QStringLiteral("1SP198432/O-5") : QStringLiteral("1SP234567/O-8");
            row.director = directors[company - 1];
            row.directorCpf = FormatCpf(CpfWithCheckDigits(cpfs[company - 1]));
            w.FiscalYear(row);
        }
    }

    // A closing day released for changes and not reprocessed yet, and an older one already done.
    w.ClosingRelease(1, QDate(firstYear + 1, 11, 14), false);
    w.ClosingRelease(1, QDate(firstYear + 1, 6, 10), true);

    // Comes after the companies have been written, because DataWriter grants what it finds in the
    // company table at this moment.
    w.GrantCompanies(users);
    w.Flush();
    return {firstYear, lastDay};
}

// Writes straight into a database whose tables already exist. It starts no transaction, so without
// one opened by the caller SQLite would commit each insert by itself, which is far slower.
DemoInfo FillDemoData(sqlite3* db, const QDate& lastMonth, const QStringList& users)
{
    DataWriter w(db);
    return FillDemoData(w, lastMonth, users);
}

} // namespace server
