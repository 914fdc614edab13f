/*
 * Reads a dotted classification purely as text, counting its groups or measuring the head formed
 * by its first four groups.
 */
#include "server/AccountFunctions.h"

namespace server {

int NivelClassificacao(const QString& classificacao)
{
    int groups = 0;
    bool inGroup = false;
    for (QChar c : classificacao) {
        if (c == QLatin1Char('.')) {
            inGroup = false;
        } else if (!inGroup) {
            inGroup = true;
            ++groups;
        }
    }
    return groups;
}

int TamanhoClassificacao(const QString& classificacao)
{
    int dots = 0;
    for (int i = 0; i < classificacao.size(); ++i) {
        // The fourth dot ends the head: "1.1.01.001.0001" gives 10.
        if (classificacao[i] == QLatin1Char('.') && ++dots == 4)
            return i;
    }
    return int(classificacao.size());
}

} // namespace server
