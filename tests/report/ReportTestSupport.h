// Helpers of the report engine tests: reading generated pages and PDF files back.
#pragma once

#include "report/DisplayList.h"

#include <QPointF>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

namespace testreport {

// Texts of a page (0-based) in drawing order.
inline QStringList PageTexts(const report::Document& document, int page)
{
    QStringList texts;
    for (const report::PageItem& item : document.PageAt(page).items)
        if (const auto* text = std::get_if<report::TextItem>(&item))
            texts << text->text;
    return texts;
}

// The first text item of a page with exactly this text.
inline std::optional<report::TextItem> FindText(const report::Document& document, int page, const QString& text)
{
    for (const report::PageItem& item : document.PageAt(page).items)
        if (const auto* t = std::get_if<report::TextItem>(&item); t && t->text == text)
            return *t;
    return std::nullopt;
}

// Output of a command-line tool; empty when it failed.
inline QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString PdfPageText(const QString& file, int page)
{
    return RunTool("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), file, "-"});
}

// Position (points from the top left corner) of the first word `word` on page `page` of a PDF.
inline std::optional<QPointF> WordPosition(const QString& file, int page, const QString& word)
{
    const QString html = RunTool("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), file, "-"});
    const QRegularExpression re(QString("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>%1</word>")
                                    .arg(QRegularExpression::escape(word)));
    const auto match = re.match(html);
    if (!match.hasMatch())
        return std::nullopt;
    return QPointF(match.captured(1).toDouble(), match.captured(2).toDouble());
}

inline int PdfPageCount(const QString& file)
{
    const QString info = RunTool("pdfinfo", {file});
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace testreport
