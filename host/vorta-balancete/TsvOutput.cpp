#include "TsvOutput.h"

#include "common/TabText.h"
#include "db/Query.h"
#include "toolkit/Exceptions.h"

#include <QFile>
#include <QSaveFile>

QByteArray TsvOf(db::Query& query)
{
    QString text;
    QStringList cells;
    for (const QString& name : query.FieldNames())
        cells << tabtext::Escaped(name);
    text += tabtext::Line(cells);
    const db::Bookmark where = query.GetBookmark();
    for (query.First(); !query.Eof(); query.Next()) {
        cells.clear();
        for (int i = 0; i < query.FieldCount(); ++i)
            cells << tabtext::Cell(query.Fields(i).GetValue());
        text += tabtext::Line(cells);
    }
    if (query.BookmarkValid(where))
        query.GotoBookmark(where);
    return text.toUtf8();
}

void WriteWhole(const QString& file, const QByteArray& data)
{
    if (file == QLatin1String("-")) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(data) != data.size() || !out.flush())
            throw toolkit::Exception(QStringLiteral("Não foi possível escrever na saída padrão."));
        return;
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        throw toolkit::Exception(QStringLiteral("Não foi possível gravar %1: %2").arg(file, out.errorString()));
}
