// Pure parts of PKG_CONTA_CONTABIL: the level and the alphabetical-key head of a classification.
#pragma once

#include <QString>

namespace server {

// Number of "."-separated groups ("1" -> 1, "1.1.01.001" -> 4); empty groups do not count.
int NivelClassificacao(const QString& classificacao);

// Length of the first four groups of the classification, or its whole length when it has fewer.
int TamanhoClassificacao(const QString& classificacao);

} // namespace server
