// Why a file could not be written, in words a user can act on: a full disk, a used-up quota and
// a size limit are said plainly, with the limit when it is the process's own; anything else in
// the system's words.
#pragma once

#include <QString>

namespace toolkit {

// The program sets them in its own language.
struct FileErrorTexts {
    QString diskFull = QStringLiteral("there is no space left on the disk");
    QString quotaExceeded = QStringLiteral("the user's disk quota is used up");
    QString tooLarge = QStringLiteral("the file is larger than the file system allows");
    // %1: the limit in bytes
    QString sizeLimit = QStringLiteral("the file is larger than this process may write (limit of %1 bytes, ulimit -f)");
};

// `error` is an errno value.
QString FileErrorReason(int error, const FileErrorTexts& texts);

// An errno value that says the disk or the process's limits refused the data (ENOSPC, EDQUOT,
// EFBIG), as opposed to any other failure.
bool IsSpaceError(int error);

} // namespace toolkit
