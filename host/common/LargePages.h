// The heap of a short-lived program in large pages.
#pragma once

// Grows the heap once by a generous reserve and asks the kernel to back it with transparent huge
// pages, and keeps blocks of up to half the reserve in the heap rather than in mappings of their
// own. A run that touches a few megabytes of fresh memory then takes a handful of page faults
// instead of one per 4 KiB page, which on a virtual machine costs tens of microseconds each.
// Call it first thing in main(). Nothing changes where the C library or the kernel offer no such
// thing; the reserve costs address space only, and memory is given back to the kernel at exit.
void PreferLargeHeapPages();
