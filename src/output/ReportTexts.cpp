/*
 * Puts Portuguese texts into a report or a workbook, so that progress, status and error messages
 * come out in the module's language. The two Use functions write straight into the text record
 * held by the object they are given, so they belong before the work whose messages should be in
 * Portuguese. Both end by filling the nested file errors from the same function, which keeps the
 * reasons for a failed write alike in reports and workbooks.
 */
#include "output/ReportTexts.h"

#include "report/Report.h"
#include "sheet/Workbook.h"

void UseModuleReportTexts(report::Report& report)
{
    // The reference matters: with a copy, the assignments below would be lost on return and the
    // report would keep its former texts.
    report::ReportTexts& texts = report.Texts();
    texts.generating = QStringLiteral("Gerando o relatório...");
    texts.generatingPage = QStringLiteral("Gerando página %1...");
    texts.pageOfCount = QStringLiteral("Página %1 de %2");
    texts.cancelled = QStringLiteral("Geração cancelada");
    texts.cancel = QStringLiteral("Cancelar");
    texts.alreadyGenerating = QStringLiteral("O relatório já está sendo gerado");
    texts.noViewer = QStringLiteral("Não há visualizador para o relatório");
    texts.noOutputFile = QStringLiteral("Não foi informado o arquivo de saída do relatório");
    // Two markers: %1 stands inside the quotes for the file, %2 after the colon for the reason. A
    // reworded text has to keep both numbers.
    texts.cannotWriteFile = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2");
    texts.pdfNotStarted = QStringLiteral("falha ao iniciar o PDF");
    texts.pageNotStarted = QStringLiteral("Não foi possível iniciar uma nova página");
    texts.printNotStarted = QStringLiteral("Não foi possível iniciar a impressão");
    texts.printFailed = QStringLiteral("A impressão falhou");
    texts.fileErrors = ModuleFileErrorTexts();
}

void UseModuleWorkbookTexts(sheet::Workbook& workbook)
{
    sheet::WorkbookTexts& texts = workbook.Texts();
    texts.cellOutside = QStringLiteral("Célula fora da planilha: coluna %1, linha %2");
    // The maximum comes in through %2, whereas badNameLength below spells out its limits of 1 and
    // 31 and has to be edited if they change.
    texts.textTooLong = QStringLiteral("Texto longo demais para uma célula (%1 caracteres; o máximo é %2)");
    texts.sheetFull = QStringLiteral("Texto demais para uma planilha");
    texts.noSuchSheet = QStringLiteral("Planilha %1 inexistente");
    texts.badNameLength = QStringLiteral("Nome de planilha inválido: \"%1\" (de 1 a 31 caracteres)");
    texts.badNameCharacter = QStringLiteral("Nome de planilha inválido: \"%1\" (contém %2)");
    texts.badNameApostrophe = QStringLiteral("Nome de planilha inválido: \"%1\" (apóstrofo no início ou no fim)");
    texts.nameTaken = QStringLiteral("Já existe uma planilha chamada \"%1\"");
    texts.cannotWrite = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2");
    // Lower case and without a full stop, like the reasons after it, so that it can follow the
    // colon in cannotWrite.
    texts.noFileName = QStringLiteral("nome de arquivo vazio");
    texts.isFolder = QStringLiteral("é uma pasta");
    texts.notWritable = QStringLiteral("o arquivo existente não permite gravação");
    texts.noFolder = QStringLiteral("a pasta não existe");
    texts.writerNotStarted = QStringLiteral("falha ao criar a pasta de trabalho");
    texts.formatNotMade = QStringLiteral("falha ao criar um formato");
    texts.unreadable = QStringLiteral("arquivo ilegível");
    texts.archiveIncomplete = QStringLiteral("arquivo compactado incompleto");
    texts.directoryDamaged = QStringLiteral("diretório do arquivo compactado danificado");
    texts.partDamaged = QStringLiteral("parte %1 danificada");
    texts.partIncomplete = QStringLiteral("parte %1 incompleta");
    texts.fileErrors = ModuleFileErrorTexts();
}

toolkit::FileErrorTexts ModuleFileErrorTexts()
{
    toolkit::FileErrorTexts texts;
    texts.diskFull = QStringLiteral("não há espaço em disco");
    texts.quotaExceeded = QStringLiteral("a cota de disco do usuário se esgotou");
    texts.tooLarge = QStringLiteral("o arquivo excede o tamanho máximo que o sistema de arquivos admite");
    // The two literals join into one text with a single marker, %1, for the limit in bytes.
    texts.sizeLimit = QStringLiteral("o arquivo excede o tamanho máximo que este processo pode gravar "
                                     "(limite de %1 bytes, ulimit -f)");
    return texts;
}
