#include "toolkit/FileErrors.h"

#include <cerrno>
#include <cstring>
#include <sys/resource.h>

namespace toolkit {

QString FileErrorReason(int error, const FileErrorTexts& texts)
{
    switch (error) {
    case ENOSPC:
        return texts.diskFull;
    case EDQUOT:
        return texts.quotaExceeded;
    case EFBIG: {
        // The same error for the file system's own maximum and for the limit a shell set.
        struct rlimit limit {};
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            return texts.sizeLimit.arg(qulonglong(limit.rlim_cur));
        return texts.tooLarge;
    }
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

bool IsSpaceError(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

} // namespace toolkit
