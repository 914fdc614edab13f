// Output devices for generated pages: a PDF file (written beside the target and renamed into
// place) and a printer (any QPrinter, honouring its page range).
#pragma once

#include "report/DisplayList.h"

#include <QString>

class QPrinter;

namespace report {

struct PdfSettings;
struct ReportTexts;

// Writes every page of `document` to `fileName`. A failure throws toolkit::Exception (worded by
// `texts`) and leaves an existing file as it was; no half-written file remains.
void WritePdf(const Document& document, const QString& fileName, const PdfSettings& settings, const ReportTexts& texts);

// Prints the pages of `document` that the printer's page range selects (all when it has none),
// each starting at the paper's corner whatever the printer's margins.
void PrintDocument(const Document& document, QPrinter& printer, const ReportTexts& texts);

// The printer's page layout for the document's paper, with no margins of its own.
void ApplyPageLayout(const Document& document, QPrinter& printer);

} // namespace report
