// Reads back a workbook just written and checks that every XML part of it is complete: the
// spreadsheet writer keeps the parts in temporary files and does not notice a write to one of
// them failing (a full disk, a file size limit), which would leave a valid archive of cut parts.
#pragma once

#include <QString>

namespace sheet {

struct WorkbookTexts;

// Empty when every part inflates whole and ends with the closing tag of its root element; else
// what is wrong, in `texts`.
QString CheckWorkbookArchive(const QString& file, const WorkbookTexts& texts);

} // namespace sheet
