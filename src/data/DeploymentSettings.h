// Where the module and its hosts keep the deployment settings: $VORTA_SETTINGS, else
// vorta/balancete.ini under $XDG_CONFIG_HOME (~/.config/vorta/balancete.ini).
#pragma once

#include "db/ClientSettings.h"

// The path is worked out again on each call and not kept. The data module loads the settings
// through it and also names the file with it in its own error, so both speak of the same file.
inline QString DeploymentSettingsPath()
{
    return db::ClientSettings::PathIn("VORTA_SETTINGS", QStringLiteral("vorta/balancete.ini"));
}

// The errors of the settings file, in the module's language.
inline db::ClientSettingsTexts DeploymentSettingsTexts()
{
    // These are templates: %1 takes the file, or the folder in folderNotMade, and %2 the detail or
    // the rejected value. A reworded text must keep its markers, or that information is lost from
    // the message.
    db::ClientSettingsTexts texts;
    texts.notFound = QStringLiteral("Arquivo de configuração da conexão não encontrado: %1");
    texts.readableByOthers = QStringLiteral("O arquivo de configuração da conexão %1 pode ser lido por outros usuários; "
                                            "restrinja-o ao dono (chmod 600).");
    texts.unreadable = QStringLiteral("Não foi possível ler o arquivo de configuração da conexão %1: %2");
    texts.invalid = QStringLiteral("Arquivo de configuração da conexão inválido: %1");
    texts.noServer = QStringLiteral("O arquivo de configuração da conexão %1 não informa o servidor (server).");
    // The two engines offered here match the two drivers the data module registers in its
    // constructor; a further driver needs this text changed too.
    texts.badEngine = QStringLiteral("O arquivo de configuração da conexão %1 informa um motor de banco de dados "
                                     "desconhecido (engine=%2): use sqlite ou postgres.");
    texts.badPort = QStringLiteral("O arquivo de configuração da conexão %1 informa uma porta inválida (port=%2).");
    // The upper limit arrives as %3, so this text does not repeat a number that is set elsewhere.
    texts.badTimeout = QStringLiteral("O arquivo de configuração da conexão %1 informa um tempo limite inválido "
                                      "(%2): use segundos inteiros de 0 (nenhum) a %3.");
    texts.badTlsMode = QStringLiteral("O arquivo de configuração da conexão %1 informa um modo de TLS desconhecido "
                                      "(sslmode=%2): use disable, allow, prefer, require, verify-ca ou verify-full.");
    texts.folderNotMade = QStringLiteral("Não foi possível criar a pasta %1");
    texts.notWritten = QStringLiteral("Não foi possível gravar %1: %2");
    return texts;
}
