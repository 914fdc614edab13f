/*
 * Computes check digits from weighted digit sums modulo 11, the second digit of a number also
 * covering the first. Except in CnpjValid, lengths are not checked, so callers must pass exactly
 * the digits expected, without punctuation.
 */
#include "server/BrazilianIds.h"

namespace server {

namespace {

int Digit(const QString& s, int i) { return s[i].digitValue(); }

// Remainders 0 and 1 give 0, as 11 - r would have two digits.
int Mod11Digit(int sum)
{
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

} // namespace

// For 114447770001 the first sum is 214, remainder 5, digit 6; with that 6 appended the second is
// 230, remainder 10, digit 1, giving 11444777000161.
QString CnpjWithCheckDigits(const QString& first12)
{
    static const int w1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    QString s = first12;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += Digit(s, i) * w1[i];
    s += QString::number(Mod11Digit(sum));
    sum = 0;
    for (int i = 0; i < 13; ++i)
        sum += Digit(s, i) * w2[i];
    return s + QString::number(Mod11Digit(sum));
}

bool CnpjValid(const QString& digits)
{
    return digits.size() == 14 && CnpjWithCheckDigits(digits.left(12)) == digits;
}

QString CpfWithCheckDigits(const QString& first9)
{
    QString s = first9;
    for (int round = 0; round < 2; ++round) {
        int sum = 0;
        const int n = int(s.size());
        // Weights fall to 2 from 10 in the first round and from 11 in the second, when s is one
        // digit longer.
        for (int i = 0; i < n; ++i)
            sum += Digit(s, i) * (n + 1 - i);
        s += QString::number(Mod11Digit(sum));
    }
    return s;
}

QString FormatCpf(const QString& d)
{
    return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
}

QString InscricaoEstadualSp(const QString& first8, const QString& middle2)
{
    static const int w1[] = {1, 3, 4, 5, 6, 7, 8, 10};
    static const int w2[] = {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    QString s = first8;
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += Digit(s, i) * w1[i];
    // A remainder of 10 becomes 0. This digit stands ninth, before middle2, and counts in the
    // second sum.
    s += QString::number((sum % 11) % 10);
    s += middle2;
    sum = 0;
    for (int i = 0; i < 11; ++i)
        sum += Digit(s, i) * w2[i];
    s += QString::number((sum % 11) % 10);
    return QStringLiteral("%1.%2.%3.%4").arg(s.mid(0, 3), s.mid(3, 3), s.mid(6, 3), s.mid(9, 3));
}

} // namespace server
