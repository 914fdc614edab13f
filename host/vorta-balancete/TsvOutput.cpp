/*
 * Reads a whole query into tab-separated bytes in memory, and writes bytes to standard output or,
 * through a pending file, to a named one. No output is opened while rows are still being read.
 */
#include "TsvOutput.h"

#include "common/TabText.h"
#include "db/Query.h"
#include "output/ReportTexts.h"
#include "toolkit/Exceptions.h"
#include "toolkit/PendingFile.h"

#include <QFile>

QByteArray TsvOf(db::Query& query)
{
    QByteArray text;
    const QStringList names = query.FieldNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0)
            text.append('\t');
        tabtext::AppendEscaped(text, names[i]);
    }
    text.append('\n');
    const db::Bookmark where = query.GetBookmark();
    for (query.First(); !query.Eof(); query.Next()) {
        for (int i = 0; i < query.FieldCount(); ++i) {
            if (i > 0)
                text.append('\t');
            tabtext::AppendCell(text, query.Fields(i).GetValue());
        }
        text.append('\n');
    }
    // The loop has run past the last row, so the caller's row is restored, but only while the
    // bookmark still points at one.
    if (query.BookmarkValid(where))
        query.GotoBookmark(where);
    return text;
}

void WriteWhole(const QString& file, const QByteArray& data)
{
    if (file == QLatin1String("-")) {
        QFile out;
        // The flush is tested as well, since buffered bytes may fail only there, as on a full
        // disk.
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(data) != data.size() || !out.flush())
            throw toolkit::Exception(QStringLiteral("Não foi possível escrever na saída padrão."));
        return;
    }
    toolkit::PendingFile out(file);
    // Commit is reached only after a complete write; the first step that fails ends the chain.
    if (!out.Create() || out.write(data) != data.size() || !out.Commit())
        throw toolkit::Exception(QStringLiteral("Não foi possível gravar %1: %2")
                                     .arg(file, toolkit::FileErrorReason(out.ErrorNumber(), ModuleFileErrorTexts())));
}
