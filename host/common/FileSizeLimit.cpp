/*
 * One call sets the process-wide disposition of SIGXFSZ to ignored.
 */
#include "FileSizeLimit.h"

#include <csignal>

void ReportFileSizeLimitAsError()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
