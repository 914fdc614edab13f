#include "output/ReportTexts.h"

#include "report/Report.h"

void UseModuleReportTexts(report::Report& report)
{
    report::ReportTexts& texts = report.Texts();
    texts.generating = QStringLiteral("Gerando o relatório...");
    texts.generatingPage = QStringLiteral("Gerando página %1...");
    texts.pageOfCount = QStringLiteral("Página %1 de %2");
    texts.cancelled = QStringLiteral("Geração cancelada");
    texts.cancel = QStringLiteral("Cancelar");
}
