/*
 * Cuts a statement into tokens in one forward pass. Run alternates between skipping blanks or
 * comments and scanning one token, and closes the list with an End token. The position, the line
 * number and the start of the line are shared by all steps: text that may hold a line break is
 * passed with Advance, which keeps them in step, and pos_ is moved directly only where no break
 * can occur. Malformed input throws EDatabaseError with the place where the offending token or
 * comment began.
 */
#include "Lexer.h"

#include "db/Value.h"

namespace db::oracle {

namespace {

bool IsIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool IsIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Good for a single Run, since the position is not reset. It keeps a reference to the statement,
// which must outlive it; the tokens own their text.
class Scanner {
public:
    explicit Scanner(const QString& sql) : s_(sql) {}

    std::vector<Token> Run()
    {
        std::vector<Token> out;
        // A guess of one token per four characters, to save reallocations: 100 characters reserve
        // 29 places.
        out.reserve(s_.size() / 4 + 4);
        for (;;) {
            SkipBlanksAndComments();
            Token t;
            t.line = line_;
            t.column = pos_ - lineStart_ + 1;
            t.offset = pos_;
            // The End token carries the position just past the text and a length of 0. An empty
            // statement gives this token alone.
            if (pos_ >= s_.size()) {
                out.push_back(t);
                return out;
            }
            Scan(t);
            t.length = pos_ - t.offset;
            out.push_back(std::move(t));
        }
    }

private:
    // Past the end this gives a null character, which matches none of the tests, so lookahead
    // needs no bounds check.
    QChar At(qsizetype i) const { return i < s_.size() ? s_[i] : QChar(); }

    void Advance()
    {
        if (s_[pos_] == u'\n') {
            ++line_;
            // The next character starts the new line, so its column comes out as 1.
            lineStart_ = pos_ + 1;
        }
        ++pos_;
    }

    [[noreturn]] void Fail(const QString& what, int line, int column) const
    {
        throw EDatabaseError(QStringLiteral("%1 (line %2, column %3)").arg(what).arg(line).arg(column));
    }

    void SkipBlanksAndComments()
    {
        while (pos_ < s_.size()) {
            QChar c = s_[pos_];
            if (c.isSpace()) {
                Advance();
            } else if (c == u'-' && At(pos_ + 1) == u'-') {
                // Stops before the line break, which the blank branch then passes with Advance so
                // that the line is counted.
                while (pos_ < s_.size() && s_[pos_] != u'\n')
                    ++pos_;
            } else if (c == u'/' && At(pos_ + 1) == u'*') {
                int line = line_, column = pos_ - lineStart_ + 1;
                pos_ += 2;
                while (pos_ < s_.size() && !(s_[pos_] == u'*' && At(pos_ + 1) == u'/'))
                    Advance();
                if (pos_ >= s_.size())
                    Fail(QStringLiteral("ORA-01742: comment not terminated properly"), line, column);
                pos_ += 2;
            } else {
                return;
            }
        }
    }

    void Scan(Token& t)
    {
        QChar c = s_[pos_];
        if (IsIdentStart(c)) {
            qsizetype b = pos_;
            while (pos_ < s_.size() && IsIdentPart(s_[pos_]))
                ++pos_;
            t.kind = Tok::Ident;
            t.text = s_.mid(b, pos_ - b).toUpper();
            return;
        }
        if (c.isDigit() || (c == u'.' && At(pos_ + 1).isDigit())) {
            qsizetype b = pos_;
            while (At(pos_).isDigit())
                ++pos_;
            // A point followed by another point is left alone, so 1..10 starts with the number 1.
            // For .5 the loop above reads no digits and the point is taken here.
            if (At(pos_) == u'.' && At(pos_ + 1) != u'.') {
                ++pos_;
                while (At(pos_).isDigit())
                    ++pos_;
            }
            // The e belongs to the number only when a digit follows, with or without a sign: 1e-3
            // is one token, while 2emp gives 2 and then EMP.
            if ((At(pos_) == u'e' || At(pos_) == u'E') &&
                (At(pos_ + 1).isDigit() || ((At(pos_ + 1) == u'+' || At(pos_ + 1) == u'-') && At(pos_ + 2).isDigit()))) {
                pos_ += 2;
                while (At(pos_).isDigit())
                    ++pos_;
            }
            t.kind = Tok::Number;
            t.text = s_.mid(b, pos_ - b);
            return;
        }
        if (c == u'\'') {
            ++pos_;
            QString text;
            for (;;) {
                if (pos_ >= s_.size())
                    Fail(QStringLiteral("ORA-01756: quoted string not properly terminated"), t.line, t.column);
                if (s_[pos_] == u'\'') {
                    // A doubled quote has to be tested before the closing one, or 'it''s' would
                    // end after it.
                    if (At(pos_ + 1) == u'\'') {
                        text += u'\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                text += s_[pos_];
                Advance();
            }
            t.kind = Tok::String;
            t.text = text;
            return;
        }
        if (c == u'"') {
            // Runs to the next double quote and has no escape for one inside. Case is kept, unlike
            // in a plain identifier.
            qsizetype b = ++pos_;
            while (pos_ < s_.size() && s_[pos_] != u'"')
                Advance();
            if (pos_ >= s_.size())
                Fail(QStringLiteral("ORA-01740: missing double quote in identifier"), t.line, t.column);
            t.kind = Tok::QuotedIdent;
            t.text = s_.mid(b, pos_ - b);
            ++pos_;
            if (t.text.isEmpty())
                Fail(QStringLiteral("ORA-01741: illegal zero-length identifier"), t.line, t.column);
            return;
        }
        // Accepts a digit right after the colon, for :1. The = of := is no identifier character,
        // so that operator falls through to the pairs below.
        if (c == u':' && (IsIdentPart(At(pos_ + 1)))) {
            qsizetype b = ++pos_;
            while (pos_ < s_.size() && IsIdentPart(s_[pos_]))
                ++pos_;
            t.kind = Tok::Bind;
            t.text = s_.mid(b, pos_ - b);
            return;
        }
        t.kind = Tok::Op;
        QChar n = At(pos_ + 1);
        auto two = [&](const char* op) {
            t.text = QString::fromLatin1(op);
            pos_ += 2;
        };
        // Pairs come before single characters, or <= would split into two tokens. The spellings !=
        // and ^= both become <>, leaving one form of "not equal" for the parser to know.
        if (c == u'|' && n == u'|') return two("||");
        if (c == u'<' && n == u'>') return two("<>");
        if (c == u'!' && n == u'=') return two("<>");
        if (c == u'^' && n == u'=') return two("<>");
        if (c == u'<' && n == u'=') return two("<=");
        if (c == u'>' && n == u'=') return two(">=");
        if (c == u':' && n == u'=') return two(":=");
        if (c == u'(') {
            // the outer-join mark (+), any blanks and line breaks allowed inside
            qsizetype p = pos_ + 1;
            while (At(p).isSpace())
                ++p;
            // Looks ahead without moving pos_, so that (+5) falls through and yields an ordinary
            // opening parenthesis.
            if (At(p) == u'+') {
                qsizetype q = p + 1;
                while (At(q).isSpace())
                    ++q;
                if (At(q) == u')') {
                    t.text = QStringLiteral("(+)");
                    while (pos_ <= q)
                        Advance();  // counts the line breaks
                    return;
                }
            }
        }
        static const QString single = QStringLiteral("(),.;+-*/=<>");
        if (single.contains(c)) {
            t.text = QString(c);
            ++pos_;
            return;
        }
        // Also reached by half of a pair, such as a lone | or !.
        Fail(QStringLiteral("ORA-00911: invalid character \"%1\"").arg(c), t.line, t.column);
    }

    const QString& s_;
    qsizetype pos_ = 0;
    int line_ = 1;
    qsizetype lineStart_ = 0;
};

} // namespace

std::vector<Token> Tokenize(const QString& sql)
{
    return Scanner(sql).Run();
}

QString Where(const Token& token)
{
    return QStringLiteral(" (line %1, column %2)").arg(token.line).arg(token.column);
}

} // namespace db::oracle
