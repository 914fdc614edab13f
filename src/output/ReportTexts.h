// The texts of the report engine and of the workbook in the module's language: progress dialog,
// preview status, page-of-count variables and errors of every report and workbook the module
// builds.
#pragma once

#include "toolkit/FileErrors.h"

namespace report {
class Report;
}
namespace sheet {
class Workbook;
}

void UseModuleReportTexts(report::Report& report);
void UseModuleWorkbookTexts(sheet::Workbook& workbook);
// Why a file the module or its programs write could not be written.
toolkit::FileErrorTexts ModuleFileErrorTexts();
