// Tokens of the Oracle dialect: identifiers, quoted identifiers, strings, numbers, bind
// variables and operators, each with the line and column where it was written.
#pragma once

#include <QString>
#include <vector>

namespace db::oracle {

enum class Tok : unsigned char {
    End,
    Ident,        // unquoted identifier or keyword, text in capitals
    QuotedIdent,  // "Razão Social", text as written (without the quotes)
    String,       // 'it''s', text unescaped
    Number,       // 12, 1.5, .5, 1e3
    Bind,         // :name or :1, text = the name as written
    Op,           // punctuation and operators: ( ) , . ; + - * / || = <> != ^= < <= > >= (+)
};

struct Token {
    Tok kind = Tok::End;
    QString text;
    int line = 1;
    int column = 1;
    int offset = 0;  // position in the statement text
    int length = 0;

    bool Is(Tok k, const char* t) const { return kind == k && text == QLatin1String(t); }
    bool IsKeyword(const char* t) const { return kind == Tok::Ident && text == QLatin1String(t); }
    bool IsOp(const char* t) const { return kind == Tok::Op && text == QLatin1String(t); }
};

// Splits a statement into tokens; comments are skipped. Throws EDatabaseError on an
// unterminated string or quoted identifier and on a character that belongs to no token.
std::vector<Token> Tokenize(const QString& sql);

// " (line L, column C)" of a token, for error messages.
QString Where(const Token& token);

} // namespace db::oracle
