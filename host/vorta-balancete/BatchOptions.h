// The command line of vorta-balancete: one trial balance, its options as the window offers them,
// and where it goes.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

enum class BatchOutput { Tsv, Pdf, Xlsx, Print };

struct BatchOptions {
    int company = 0;
    int month = 0;
    int year = 0;
    QStringList branches;              // memo lines as typed; empty: the window's default memo
    std::optional<QString> classification;
    std::optional<int> level;
    bool showAll = false;              // unchecks "Ocultar contas sem movimentação"
    bool withoutClosing = false;
    bool alphabetical = false;
    bool signatures = false;
    bool bookNumbering = false;
    bool storePage = false;
    std::optional<QString> opening;    // "Balancete de Abertura" with this text
    bool textAllPages = false;
    BatchOutput output = BatchOutput::Tsv;
    QString file;                      // --tsv or --pdf target; "-" is standard output for --tsv
};

struct ParsedCommandLine {
    enum class Kind { Run, Help, Error } kind = Kind::Error;
    BatchOptions options;
    QString error;  // for Error: what is wrong, one line
};

// Parses the arguments after the program name.
ParsedCommandLine ParseCommandLine(const QStringList& arguments);

// The full help (--help) and the short form printed after a command-line error.
QString BatchHelp();
QString BatchUsage();

// Exit statuses: 0 done, 1 the report could not be produced (a validation of the window, a
// database error, an output that could not be written), 2 a wrong command line.
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
