// Why a file the module or its programs write could not be written, in the module's language.
// Inline: the programs that write only the settings file do not link the module.
#pragma once

#include "toolkit/FileErrors.h"

inline toolkit::FileErrorTexts ModuleFileErrorTexts()
{
    toolkit::FileErrorTexts texts;
    texts.diskFull = QStringLiteral("não há espaço em disco");
    texts.quotaExceeded = QStringLiteral("a cota de disco do usuário se esgotou");
    texts.tooLarge = QStringLiteral("o arquivo excede o tamanho máximo que o sistema de arquivos admite");
    texts.sizeLimit = QStringLiteral("o arquivo excede o tamanho máximo que este processo pode gravar "
                                     "(limite de %1 bytes, ulimit -f)");
    return texts;
}
