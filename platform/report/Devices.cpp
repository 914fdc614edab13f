#include "report/Devices.h"

#include "report/PagePainter.h"
#include "report/Report.h"
#include "toolkit/Exceptions.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QUrl>

namespace report {

namespace {

[[noreturn]] void FailWrite(const QString& fileName, const QString& reason)
{
    throw toolkit::Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                 .arg(QDir::toNativeSeparators(fileName), reason));
}

QPageLayout LayoutFor(const Document& document)
{
    return QPageLayout(document.PaperSize(), document.Orientation(), QMarginsF(0, 0, 0, 0));
}

// Paints `pages` (indexes) one after the other; `newPage` starts every page after the first.
template <class NewPage>
void PaintPages(QPainter& painter, QPaintDevice& device, const Document& document,
                const std::vector<int>& pages, NewPage newPage)
{
    const double scale = PagePainter::PointScale(device);
    const PagePainter pagePainter(document, device.logicalDpiY());
    bool first = true;
    for (int index : pages) {
        if (!first && !newPage())
            throw toolkit::Exception(QStringLiteral("Não foi possível iniciar uma nova página"));
        first = false;
        painter.save();
        painter.scale(scale, scale);
        pagePainter.Paint(painter, index);
        painter.restore();
    }
}

} // namespace

void WritePdf(const Document& document, const QString& fileName, const PdfSettings& settings)
{
    if (fileName.isEmpty())
        throw toolkit::Exception(QStringLiteral("Não foi informado o arquivo de saída do relatório"));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        FailWrite(fileName, file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(LayoutFor(document));
        writer.setResolution(1200);
        writer.setTitle(settings.Title.isEmpty() ? document.Name() : settings.Title);
        writer.setCreator(settings.Creator);
        QPainter painter;
        if (!painter.begin(&writer))
            FailWrite(fileName, QStringLiteral("falha ao iniciar o PDF"));
        std::vector<int> pages(document.PageCount());
        for (int i = 0; i < document.PageCount(); ++i)
            pages[i] = i;
        PaintPages(painter, writer, document, pages, [&] { return writer.newPage(); });
        painter.end();
    }
    if (file.error() != QFileDevice::NoError)
        FailWrite(fileName, file.errorString());
    if (!file.commit())
        FailWrite(fileName, file.errorString());
    if (settings.OpenAfterWrite)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}

void ApplyPageLayout(const Document& document, QPrinter& printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(LayoutFor(document));
    printer.setDocName(document.Name());
}

void PrintDocument(const Document& document, QPrinter& printer)
{
    ApplyPageLayout(document, printer);
    const QPageRanges ranges = printer.pageRanges();
    std::vector<int> pages;
    for (int i = 0; i < document.PageCount(); ++i)
        if (ranges.isEmpty() || ranges.contains(i + 1))
            pages.push_back(i);
    if (pages.empty())
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        throw toolkit::Exception(QStringLiteral("Não foi possível iniciar a impressão"));
    PaintPages(painter, printer, document, pages, [&] { return printer.newPage(); });
    if (!painter.end())
        throw toolkit::Exception(QStringLiteral("A impressão falhou"));
    if (printer.printerState() == QPrinter::Error)
        throw toolkit::Exception(QStringLiteral("A impressão falhou"));
}

} // namespace report
