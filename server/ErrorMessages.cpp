/*
 * Tries its sources from the most specific to the most general: the text of an ORA-20nnn error,
 * then the first ORA code that has a row in kOracle, then the first kSqlite pattern that matches.
 * A message that none of them recognises passes through as it came. Both tables are constant, and
 * the two exporting functions copy them out whole, so a changed row reaches the conversion here
 * and whoever takes the catalogue from them.
 */
#include "server/ErrorMessages.h"

#include <QRegularExpression>

namespace server {

namespace {

struct Known {
    int code;
    const char* text;  // %1: the object the engine named, when the sentence uses it
};

// Codes stand without the zero padding of the message: ORA-00054 is row 54, while a literal
// written 00054 would be octal in C++ and mean 44. The search is linear and each code has one row,
// so the order of the rows does not matter.
const Known kOracle[] = {
    {1, "Registro duplicado: já existe um registro com esta chave."},
    {54, "O registro está sendo alterado por outro usuário. Tente novamente em alguns instantes."},
    {60, "Conflito de acesso simultâneo (deadlock). A operação foi desfeita; tente novamente."},
    {904, "Nome de coluna inválido na instrução enviada ao banco de dados."},
    {900, "Instrução SQL inválida."},
    {907, "Erro de sintaxe na instrução enviada ao banco de dados (falta um parêntese)."},
    {933, "Erro de sintaxe na instrução enviada ao banco de dados."},
    {936, "Erro de sintaxe na instrução enviada ao banco de dados (expressão ausente)."},
    {942, "A tabela ou visão não existe no banco de dados."},
    {1013, "A operação foi cancelada pelo usuário."},
    {1017, "Usuário ou senha inválidos. Acesso ao banco de dados negado."},
    {1031, "O usuário não tem privilégios suficientes para esta operação."},
    {1400, "Um campo obrigatório não foi informado."},
    {1403, "Nenhum registro encontrado."},
    {1407, "Um campo obrigatório não pode ficar vazio."},
    {1422, "A consulta retornou mais de um registro quando apenas um era esperado."},
    {1438, "Valor maior que o permitido para o campo."},
    {1476, "Divisão por zero."},
    {1722, "Número inválido: um texto informado não pôde ser convertido em número."},
    {1830, "Data inválida: o formato informado não corresponde ao formato esperado."},
    {1839, "Data inválida para o mês informado."},
    {1840, "Data inválida: o valor informado é curto demais para o formato."},
    {1841, "Ano inválido: deve estar entre -4713 e 9999, e não pode ser 0."},
    {1843, "Mês inválido."},
    {1847, "Dia do mês inválido: deve estar entre 1 e o último dia do mês."},
    {1858, "Data inválida: foi encontrado um caractere não numérico onde se esperava um número."},
    {1861, "Data inválida: o texto não corresponde ao formato de data."},
    {1919, "O papel (role) informado não existe."},
    {1979, "Senha do papel (role) ausente ou inválida."},
    {2290, "Um valor informado não respeita as regras de validação da tabela."},
    {2291, "Registro relacionado não encontrado (chave estrangeira inexistente)."},
    {2292, "O registro não pode ser excluído ou alterado porque possui registros dependentes."},
    {3113, "A conexão com o banco de dados foi perdida."},
    {3114, "Não há conexão com o banco de dados."},
    {6502, "Erro numérico ou de valor: o dado não cabe no campo ou não tem o tipo esperado."},
    {12899, "Valor grande demais para o campo."},
};

// A sentence with %1 needs a pattern whose first group captures the object. A group used for
// something else is fine when the sentence has no %1, as in "database (table )?is locked", where
// it only makes a word optional.
struct SqliteFailure {
    const char* pattern;  // regular expression on the engine's message
    const char* text;     // %1: first captured group
};

// SQLite's own messages (the ones the engine passes on unchanged).
const SqliteFailure kSqlite[] = {
    {"database (table )?is locked|database is busy",
     "O banco de dados está bloqueado por outra operação. Aguarde alguns instantes e tente novamente."},
    {"database or disk is full",
     "Não há espaço em disco para gravar no banco de dados. Libere espaço e tente novamente."},
    {"disk I/O error", "Erro de leitura ou gravação no disco do banco de dados."},
    {"UNIQUE constraint failed: ?([^\\s,]*)", "Registro duplicado: já existe um registro com esta chave (%1)."},
    {"PRIMARY KEY constraint failed: ?([^\\s,]*)", "Registro duplicado: já existe um registro com esta chave (%1)."},
    {"NOT NULL constraint failed: ?([^\\s,]*)", "Um campo obrigatório não foi informado (%1)."},
    {"CHECK constraint failed", "Um valor informado não respeita as regras de validação da tabela."},
    {"FOREIGN KEY constraint failed", "Registro relacionado não encontrado ou registro com dependentes."},
    {"no such table: ?(\\S*)", "A tabela ou visão %1 não existe no banco de dados."},
    {"no such column: ?(\\S*)", "A coluna %1 não existe."},
    {"no such function: ?(\\S*)", "A função %1 não existe no banco de dados."},
    {"unable to open database file", "Não foi possível abrir o arquivo do banco de dados."},
    {"attempt to write a readonly database", "O banco de dados está aberto somente para leitura."},
    {"file is not a database|file is encrypted", "O arquivo informado não é um banco de dados válido."},
    {"database disk image is malformed", "O arquivo do banco de dados está corrompido."},
    {"^interrupted$", "A operação foi cancelada pelo usuário."},
    {"datatype mismatch", "Tipo de dado incompatível com o campo."},
    {"too many SQL variables", "Instrução com parâmetros demais."},
    {"syntax error", "Erro de sintaxe na instrução enviada ao banco de dados."},
};

// Removes every double quote, not just an outer pair, so that a name the engine quotes, such as
// "VORTA_FIS.FILIAL", reads plainly inside the sentence.
QString Unquoted(QString name)
{
    name.remove(QLatin1Char('"'));
    return name;
}

} // namespace

std::vector<std::pair<int, QString>> KnownEngineErrors()
{
    std::vector<std::pair<int, QString>> out;
    for (const Known& known : kOracle)
        out.emplace_back(known.code, QString::fromUtf8(known.text));
    return out;
}

// Keeps the order of the table, which decides the result when a message fits more than one
// pattern. The patterns are plain ASCII, so Latin-1 reads them unchanged; the sentences have
// accented letters and need UTF-8.
std::vector<std::pair<QString, QString>> EngineMessagePatterns()
{
    std::vector<std::pair<QString, QString>> out;
    for (const SqliteFailure& failure : kSqlite)
        out.emplace_back(QString::fromLatin1(failure.pattern), QString::fromUtf8(failure.text));
    return out;
}

QString MensagemErro(const QString& message)
{
    if (message.isEmpty())
        return message;

    // The database's own checks: their text is already meant for the user. It runs up to the end
    // of the line or to the next engine code that the stack of calls added after it.
    static const QRegularExpression own(QStringLiteral("ORA-20\\d\\d\\d: ?(.*?)(?=\\s*ORA-\\d{5}|\\n|$)"),
                                        QRegularExpression::DotMatchesEverythingOption);
    const auto ownMatch = own.match(message);
    // A blank text falls through to the steps below; returning it would show the user an empty
    // message.
    if (ownMatch.hasMatch() && !ownMatch.captured(1).trimmed().isEmpty())
        return ownMatch.captured(1).trimmed();

    // Codes come before the SQLite patterns because a message may hold both: "ORA-02291: FOREIGN
    // KEY constraint failed" gets the sentence of row 2291, which names the missing related
    // record, and not the broader one of the pattern.
    static const QRegularExpression code(QStringLiteral("ORA-(\\d{5})"));
    auto it = code.globalMatch(message);
    // A code without a row is skipped, not taken as a failure: in "ORA-06512: ... ORA-01403: ..."
    // the first has none, so the sentence of 1403 is returned. When several codes are known, the
    // one that comes first in the message wins.
    while (it.hasNext()) {
        const int number = it.next().captured(1).toInt();
        for (const Known& known : kOracle)
            if (known.code == number)
                return QString::fromUtf8(known.text);
    }

    for (const SqliteFailure& failure : kSqlite) {
        // A pattern may match anywhere in the message unless it is anchored: "^interrupted$" needs
        // the whole message, so a longer text that merely contains the word is not reported as
        // cancelled.
        const QRegularExpression re(QString::fromLatin1(failure.pattern), QRegularExpression::CaseInsensitiveOption);
        const auto m = re.match(message);
        if (!m.hasMatch())
            continue;
        QString text = QString::fromUtf8(failure.text);
        // The groups use * and may capture nothing. The placeholder then goes together with the
        // space or parentheses around it: "esta chave (%1)." becomes "esta chave." and "visão %1
        // não existe" becomes "visão não existe". For a key of several columns the group stops at
        // the comma, so only the first is named.
        if (text.contains(QLatin1String("%1"))) {
            const QString object = Unquoted(m.captured(1));
            if (object.isEmpty())
                text.replace(QLatin1String(" (%1)"), QString()).replace(QLatin1String(" %1"), QString());
            else
                text = text.arg(object);
        }
        return text;
    }
    // Unrecognised messages keep the engine's own words, so no detail of the error is lost.
    return message;
}

} // namespace server
