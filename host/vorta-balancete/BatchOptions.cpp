/*
 * Translates the command line of the batch report into a BatchOptions record, or into a help
 * request or an error message. ParseCommandLine looks each option up in a table, attaches its
 * value, checks that value and stores it; rules that involve several options wait until all words
 * are read, so the order of options does not matter. The first problem found ends the parse with
 * its message. Nothing is opened or printed here: the caller acts on the kind of the result.
 */
#include "BatchOptions.h"

#include <QSet>

namespace {

const char* const kUsage =
    "uso: vorta-balancete --company N --month M --year A [--branch LINHA]... [--classification PREFIXO]\n"
    "                     [--level N] [--show-all] [--without-closing] [--alphabetical] [--signatures]\n"
    "                     [--book-numbering [--store-page]] [--opening TEXTO [--text-all-pages]]\n"
    "                     (--tsv ARQUIVO | --pdf ARQUIVO | --xlsx ARQUIVO | --print)\n"
    "     vorta-balancete --help\n";

// BatchHelp prints this after the usage lines. The ranges and combinations it promises are
// enforced separately in ParseCommandLine, so a limit changed in one place must be changed in the
// other.
const char* const kHelp =
    "O balancete de um mês, sem tela: o mesmo relatório que a janela Balancete produz, com as\n"
    "mesmas opções, para scripts e conferências.\n"
    "\n"
    "Empresa e período (obrigatórios):\n"
    "  --company N             empresa (código); a conexão a tem como empresa atual\n"
    "  --month M               mês, de 1 a 12\n"
    "  --year A                ano, de 1980 a 9999\n"
    "\n"
    "Opções da janela:\n"
    "  --branch LINHA          uma linha do campo Filial, como digitada (repetível; sem nenhuma,\n"
    "                          vale a lista que a janela preenche para a empresa)\n"
    "  --classification P      \"Filtrar Classificação\" com o prefixo P\n"
    "  --level N               \"Imprimir até o nível\" N (1 a 9)\n"
    "  --show-all              desmarca \"Ocultar contas sem movimentação\"\n"
    "  --without-closing       \"Desconsiderar movimento de encerramento do exercício\"\n"
    "  --alphabetical          \"Ordem Alfabética\" em vez de \"Ordem Classificação\"\n"
    "  --signatures            \"Imprimir Assinaturas no final do relatório\"\n"
    "  --book-numbering        \"Utilizar numeração de páginas do Diário Geral\"\n"
    "  --store-page            \"Gravar numeração\": grava a última página no exercício\n"
    "                          (só com --book-numbering e com --pdf ou --print)\n"
    "  --opening TEXTO         \"Balancete de Abertura\" com o TEXTO (até 120 caracteres)\n"
    "  --text-all-pages        o texto de abertura em \"Todas as folhas\" (só com --opening)\n"
    "\n"
    "Saída (exatamente uma):\n"
    "  --tsv ARQUIVO           as 21 colunas da consulta do relatório, separadas por tabulação:\n"
    "                          uma linha com os nomes das colunas e uma por conta, no formato de\n"
    "                          \"vorta-db sql\" (nulo como nada, números com \".\"); \"-\" é a saída padrão\n"
    "  --pdf ARQUIVO           o relatório como a visualização o mostra, em PDF\n"
    "  --xlsx ARQUIVO          a planilha que \"Exportar\" grava em Excel: a folha \"Relatório\" com\n"
    "                          todas as colunas da consulta do relatório\n"
    "  --print                 o relatório na impressora padrão\n"
    "\n"
    "O banco e as credenciais vêm das configurações de implantação ($VORTA_SETTINGS, senão\n"
    "$XDG_CONFIG_HOME/vorta/balancete.ini), como para vorta-host.\n"
    "\n"
    "Saída do processo: 0 feito; 1 relatório não produzido (uma validação da janela, um erro do\n"
    "banco ou do arquivo; a mensagem vai para a saída de erros e nenhum arquivo é gravado);\n"
    "2 linha de comando inválida.\n";

// Identifies an option in the table, in the switch and, converted to int, in the set of options
// already seen.
enum class Arg { Company, Month, Year, Branch, Classification, Level, ShowAll, WithoutClosing, Alphabetical,
                 Signatures, BookNumbering, StorePage, Opening, TextAllPages, Tsv, Pdf, Xlsx, Print, Help };

struct OptionDef {
    const char* name;
    Arg arg;
    // Decides how the parser treats the word: true takes the text after "=" or else the next
    // argument, false refuses a value.
    bool takesValue;
};

// Names are written without the leading dashes and must be unique. A new option needs an
// enumerator, a row here and a case in the switch of ParseCommandLine; with the row missing it is
// reported as unknown.
const OptionDef kOptionDefs[] = {
    {"company", Arg::Company, true},        {"month", Arg::Month, true},
    {"year", Arg::Year, true},              {"branch", Arg::Branch, true},
    {"classification", Arg::Classification, true}, {"level", Arg::Level, true},
    {"show-all", Arg::ShowAll, false},      {"without-closing", Arg::WithoutClosing, false},
    {"alphabetical", Arg::Alphabetical, false}, {"signatures", Arg::Signatures, false},
    {"book-numbering", Arg::BookNumbering, false}, {"store-page", Arg::StorePage, false},
    {"opening", Arg::Opening, true},        {"text-all-pages", Arg::TextAllPages, false},
    {"tsv", Arg::Tsv, true},                {"pdf", Arg::Pdf, true},
    {"xlsx", Arg::Xlsx, true},
    {"print", Arg::Print, false},           {"help", Arg::Help, false},
};

// The options of an error result are left at their defaults, so nothing parsed before the problem
// reaches the caller.
ParsedCommandLine Error(const QString& message)
{
    ParsedCommandLine result;
    result.kind = ParsedCommandLine::Kind::Error;
    result.error = message;
    return result;
}

// A whole number within [lo, hi], or nothing.
std::optional<int> Number(const QString& text, int lo, int hi)
{
    // toInt clears ok for empty text, trailing letters and values too large for an int, so those
    // are refused along with numbers out of range. For a month, " 07 " gives 7 while "13" and "7a"
    // give nothing.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < lo || value > hi)
        return std::nullopt;
    return value;
}

} // namespace

ParsedCommandLine ParseCommandLine(const QStringList& arguments)
{
    ParsedCommandLine result;
    result.kind = ParsedCommandLine::Kind::Run;
    // A reference into the result, so every assignment below lands in what is finally returned.
    BatchOptions& o = result.options;
    // Asking for help is answered whatever else the line holds.
    for (const QString& argument : arguments)
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return {ParsedCommandLine::Kind::Help, {}, {}};
    // Serves two checks: it refuses a repeated option, and after the loop it tells whether the
    // mandatory ones were given.
    QSet<int> seen;
    int outputs = 0;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Values are consumed together with their option, so a word met here must be an option
        // itself. Bare words, single-dash words and a lone "--" are refused.
        if (!argument.startsWith(QLatin1String("--")) || argument.size() == 2)
            return Error(QStringLiteral("argumento inesperado: %1").arg(argument));
        QString name = argument.mid(2);
        std::optional<QString> value;
        // Only the first "=" separates: "--opening=a=b" gives the name "opening" and the value
        // "a=b". "--opening=" gives an empty value, which still counts as given.
        if (const int eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        }
        const OptionDef* option = nullptr;
        for (const OptionDef& s : kOptionDefs)
            if (name == QLatin1String(s.name))
                option = &s;
        if (!option)
            return Error(QStringLiteral("opção desconhecida: --%1").arg(name));
        // A plain --help was answered by the scan above, so only the form with "=" arrives here.
        if (option->arg == Arg::Help)
            return Error(QStringLiteral("--help não aceita valor"));
        if (option->takesValue && !value) {
            if (i + 1 >= arguments.size())
                return Error(QStringLiteral("falta o valor de --%1").arg(name));
            // The next word is taken whatever it looks like: "--opening --print" makes "--print"
            // the opening text and selects no output. Advancing i keeps the loop from reading it
            // again as an option.
            value = arguments[++i];
        } else if (!option->takesValue && value) {
            return Error(QStringLiteral("--%1 não aceita valor").arg(name));
        }
        // Both spellings count as the same option, so "--level 3 --level=4" is refused instead of
        // the last one winning. Only --branch may repeat.
        if (option->arg != Arg::Branch && seen.contains(int(option->arg)))
            return Error(QStringLiteral("--%1 informada mais de uma vez").arg(name));
        seen.insert(int(option->arg));

        switch (option->arg) {
        case Arg::Company: {
            // The upper bound of nine digits fits in a 32-bit int.
            const auto n = Number(*value, 1, 999999999);
            if (!n)
                return Error(QStringLiteral("--company espera o código de uma empresa (um número inteiro positivo): %1").arg(*value));
            o.company = *n;
            break;
        }
        case Arg::Month: {
            const auto n = Number(*value, 1, 12);
            if (!n)
                return Error(QStringLiteral("--month espera um mês de 1 a 12: %1").arg(*value));
            o.month = *n;
            break;
        }
        case Arg::Year: {
            const auto n = Number(*value, 1980, 9999);
            if (!n)
                return Error(QStringLiteral("--year espera um ano de 1980 a 9999: %1").arg(*value));
            o.year = *n;
            break;
        }
        case Arg::Branch:
            // Each --branch stands for one line of the window's field, so a line break inside a
            // value would smuggle in a second one.
            if (value->contains(QLatin1Char('\n')) || value->contains(QLatin1Char('\r')))
                return Error(QStringLiteral("--branch recebe uma linha só; repita a opção para mais filiais"));
            o.branches << *value;
            break;
        case Arg::Classification:
            o.classification = *value;
            break;
        case Arg::Level: {
            const auto n = Number(*value, 1, 9);
            if (!n)
                return Error(QStringLiteral("--level espera um nível de 1 a 9: %1").arg(*value));
            o.level = *n;
            break;
        }
        case Arg::ShowAll: o.showAll = true; break;
        case Arg::WithoutClosing: o.withoutClosing = true; break;
        case Arg::Alphabetical: o.alphabetical = true; break;
        case Arg::Signatures: o.signatures = true; break;
        case Arg::BookNumbering: o.bookNumbering = true; break;
        case Arg::StorePage: o.storePage = true; break;
        case Arg::Opening:
            // size() counts UTF-16 units, so a character outside the basic plane uses two of the
            // 120.
            if (value->size() > 120)
                return Error(QStringLiteral("--opening aceita até 120 caracteres (recebeu %1)").arg(value->size()));
            o.opening = *value;
            break;
        case Arg::TextAllPages: o.textAllPages = true; break;
        case Arg::Tsv:
        case Arg::Pdf:
        case Arg::Xlsx:
            if (value->isEmpty())
                return Error(QStringLiteral("--%1 espera o nome de um arquivo").arg(name));
            if (option->arg != Arg::Tsv && *value == QLatin1String("-"))
                return Error(QStringLiteral("--%1 grava num arquivo; \"-\" só vale para --tsv").arg(name));
            // The three file outputs share one file field, which is enough because a line with two
            // outputs is refused after the loop.
            o.output = option->arg == Arg::Tsv ? BatchOutput::Tsv
                       : option->arg == Arg::Pdf ? BatchOutput::Pdf
                                               : BatchOutput::Xlsx;
            o.file = *value;
            // Since no output option can repeat, a count above one means different outputs: "--tsv
            // a --pdf b" reaches 2 and is refused below.
            ++outputs;
            break;
        case Arg::Print:
            o.output = BatchOutput::Print;
            ++outputs;
            break;
        // Refused before the switch; the case is here so that every enumerator is handled.
        case Arg::Help:
            break;
        }
    }
    // Asks whether the options were given, not what the fields hold, so the check does not depend
    // on the defaults of BatchOptions.
    if (!seen.contains(int(Arg::Company)) || !seen.contains(int(Arg::Month)) || !seen.contains(int(Arg::Year)))
        return Error(QStringLiteral("--company, --month e --year são obrigatórias"));
    if (outputs != 1)
        return Error(QStringLiteral("informe uma saída: --tsv, --pdf, --xlsx ou --print"));
    if (o.storePage && !o.bookNumbering)
        return Error(QStringLiteral("--store-page só vale com --book-numbering"));
    // A table of rows has no pages: storing a page number for it would set the book back.
    if (o.storePage && (o.output == BatchOutput::Tsv || o.output == BatchOutput::Xlsx))
        return Error(QStringLiteral("--store-page só vale com --pdf ou --print"));
    // Tests whether an opening was given, not whether it has text: "--opening=" with
    // --text-all-pages is accepted.
    if (o.textAllPages && !o.opening)
        return Error(QStringLiteral("--text-all-pages só vale com --opening"));
    return result;
}

QString BatchUsage() { return QString::fromUtf8(kUsage); }

// The usage text ends with its own newline, so the one added here leaves a blank line before the
// help. The help holds accented letters, hence the conversion from UTF-8.
QString BatchHelp() { return BatchUsage() + QLatin1Char('\n') + QString::fromUtf8(kHelp); }
