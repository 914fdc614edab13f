// The texts of the report engine in the module's language: progress dialog, preview status and
// page-of-count variables of every report the module builds.
#pragma once

namespace report {
class Report;
}

void UseModuleReportTexts(report::Report& report);
