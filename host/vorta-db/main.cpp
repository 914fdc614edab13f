// vorta-db: runs statements of the Oracle dialect on a database file, and creates databases.
#include "common/TabText.h"
#include "db/Value.h"
#include "db/postgres/PgDriver.h"
#include "db/sqlite/SqliteDriver.h"
#include "common/CreateCommand.h"
#include "common/FileSizeLimit.h"
#include "data/DeploymentSettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextStream>

#include <cstdio>

namespace {

// Printed whole for help and for wrong arguments alike, so it has to change together with the
// parsing in RunSql.
const char* const kUsage =
    "Uso:\n"
    "  vorta-db sql [--types] ARQUIVO COMANDO [NOME=VALOR]...\n"
    "  vorta-db sql [--types] --engine postgres --dsn \"host=... dbname=... user=...\" COMANDO [NOME=VALOR]...\n"
    "      Executa um comando, escrito no dialeto Oracle, no ARQUIVO (criado se não existir) ou no\n"
    "      banco PostgreSQL que o DSN indica (a senha vem de PGPASSFILE ou de ~/.pgpass).\n"
    "      Cada NOME=VALOR liga o parâmetro :NOME como texto; um VALOR vazio liga NULL.\n"
    "      Uma consulta imprime uma linha com os nomes dos campos e uma linha por registro, separados\n"
    "      por tabulação (NULL como nada, datas como AAAA-MM-DD HH:MM:SS, texto com \\t \\n \\\\\n"
    "      escapados); --types acrescenta uma segunda linha com o tipo de cada campo (FLOAT, STRING,\n"
    "      DATETIME, BLOB). Qualquer outro comando imprime o número de linhas afetadas.\n"
    "  vorta-db create ARQUIVO [--demo | --bench FOLHAS,FILIAIS,DIAS,LANCAMENTOS] [--force]\n"
    "  vorta-db create --engine postgres --dsn \"host=... dbname=NOVO user=ADMIN\" [--demo | --bench ...] [--force]\n"
    "      Cria o banco contábil no ARQUIVO ou no servidor: --demo o preenche com os livros de um grupo\n"
    "      de empresas de demonstração, --bench com dados determinísticos para as medições de\n"
    "      desempenho (padrão 2000,10,1095,200). Um ARQUIVO existente é mantido, a menos que se dê --force.\n"
    "  vorta-db --help\n";

// Takes the options out of the list first, wherever they stand, so that what remains can be read
// by position: file, statement, then parameters. Returns the exit status: 0 when the statement
// ran, 1 for wrong arguments or an error.
int RunSql(QStringList args, QTextStream& out, QTextStream& err)
{
    const bool types = args.removeAll(QStringLiteral("--types")) > 0;
    QString engine = QStringLiteral("sqlite");
    QString dsn;
    // The bound keeps args[i + 1] in range. After a removal i stays put, because the next argument
    // has moved into its place: [--engine, postgres, SELECT 1] becomes [SELECT 1] with i still 0.
    // An option given twice keeps its last value.
    for (int i = 0; i + 1 < args.size();) {
        if (args[i] == QLatin1String("--engine") || args[i] == QLatin1String("--dsn")) {
            (args[i] == QLatin1String("--engine") ? engine : dsn) = args[i + 1];
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    const std::optional<db::Engine> named = db::EngineNamed(engine);
    // An unknown engine name leaves the optional empty, which compares unequal to Postgres, so
    // onServer is false and the next test refuses the name.
    const bool onServer = named == db::Engine::Postgres;
    // The DSN and the server engine need each other: a --dsn without --engine leaves the engine at
    // sqlite and is refused, as is postgres without a DSN.
    if (!named || (onServer && dsn.isEmpty()) || (!onServer && !dsn.isEmpty())) {
        err << kUsage;
        return 1;
    }
    // The empty slot gives both engines the same positions: [SELECT 1, A=2] becomes ["", SELECT 1,
    // A=2], with the statement at index 1 and the parameters from index 2.
    if (onServer)
        args.prepend(QString());  // no file
    if (args.size() < 2) {
        err << kUsage;
        return 1;
    }
    const QString file = args[0];
    const QString statement = args[1];
    std::vector<db::BoundParam> params;
    for (int i = 2; i < args.size(); ++i) {
        const int eq = args[i].indexOf(QLatin1Char('='));
        // Refuses both a missing sign (-1) and an empty name (0). Only the first sign splits, so
        // X=a=b binds X to "a=b".
        if (eq <= 0) {
            err << "vorta-db: o parâmetro deve ter a forma NOME=VALOR: " << args[i] << "\n";
            return 1;
        }
        const QString value = args[i].mid(eq + 1);
        // A default Value is NULL; the Oracle dialect does not tell an empty string from NULL.
        params.push_back({args[i].left(eq), value.isEmpty() ? db::Value{} : db::Value{value}});
    }
    try {
        std::unique_ptr<db::Connection> connection;
        if (onServer) {
            // a password written in the DSN is refused: it would show in the process list
            connection = db::postgres::Open(db::postgres::PgConnectInfo::FromDsn(dsn), QStringLiteral("vorta-db"));
        } else {
            auto local = db::sqlite::Open(file);
            // Told on the error stream, so that standard output carries nothing but the result,
            // and asked before local is moved away below.
            if (local->ReadOnly())
                err << "vorta-db: nota: sem permissão para gravar em " << file
                    << " ou na sua pasta; o banco foi aberto somente para leitura\n";
            connection = std::move(local);
        }
        const db::ResultSet result = connection->Execute(statement, params);
        // A statement without a result set prints its count alone; --types has no effect on it.
        if (!result.isQuery) {
            out << result.rowsAffected << "\n";
            return 0;
        }
        QStringList line;
        for (const auto& column : result.columns)
            line << tabtext::Escaped(column.name);
        out << tabtext::Line(line);
        // The types follow the same column order as the names, so both lines have the same number
        // of fields.
        if (types) {
            line.clear();
            for (const auto& column : result.columns)
                line << db::FieldTypeName(column.type);
            out << tabtext::Line(line);
        }
        for (const auto& row : result.rows) {
            line.clear();
            for (const auto& cell : row)
                line << tabtext::Cell(cell);
            out << tabtext::Line(line);
        }
        return 0;
    } catch (const std::exception& e) {
        // Text still buffered for standard output goes out before the message, which keeps the
        // order right when both streams reach one terminal.
        out.flush();
        err << toolkit::ExceptionMessage(e) << "\n";
        return 1;
    }
}

// Qt would turn the bytes of an argument that is not UTF-8 into replacement characters: a file
// name would silently name another file.
bool ValidUtf8(const char* text)
{
    // Stateless makes a sequence cut off at the end of the argument an error; otherwise the
    // decoder would hold it back, waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = decoder(QByteArrayView(text));
    return !decoder.hasError();
}

} // namespace

int main(int argc, char** argv)
{
    ReportFileSizeLimitAsError();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    for (int i = 1; i < argc; ++i) {
        // The raw bytes are tested because app.arguments() is already decoded and no longer shows
        // what was lost.
        if (!ValidUtf8(argv[i])) {
            err << "vorta-db: argumento que não é UTF-8 válido (nomes de arquivo e comandos devem estar em UTF-8): "
                << QString::fromUtf8(argv[i]) << "\n";
            return 1;
        }
    }
    QStringList args = app.arguments().mid(1);
    // Help that was asked for is a result: standard output, status 0. A call without arguments is
    // an error: the same text on standard error, status 1.
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        (args.isEmpty() ? err : out) << kUsage;
        return args.isEmpty() ? 1 : 0;
    }
    // Removes the command word, so the handler sees only its own arguments.
    const QString command = args.takeFirst();
    if (command == QLatin1String("sql"))
        return RunSql(args, out, err);
    if (command == QLatin1String("create"))
        return RunCreateCommand(args, DeploymentSettingsPath(), out, err);
    err << "vorta-db: comando desconhecido '" << command << "'\n" << kUsage;
    return 1;
}
