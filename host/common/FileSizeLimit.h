// A write beyond the file-size limit of the process (ulimit -f) as an error the program reports.
#pragma once

// By default the kernel ends a process with SIGXFSZ, without a word, when it writes past the
// limit, and the temporaries it was writing stay behind. Ignoring the signal makes that write fail
// with EFBIG instead, which every writer of files in these programs reports naming the file, and
// whose temporaries it removes. Call it first thing in main(); programs started from this one
// inherit it.
void ReportFileSizeLimitAsError();
