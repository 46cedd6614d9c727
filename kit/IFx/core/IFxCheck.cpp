/*
 * Prints a failed check's condition, file, line and any detail to standard error, and the fatal
 * variant then aborts the process.
 */
#include "IFxCheck.h"

#include <cstdio>
#include <cstdlib>

void IFxCheckReport(const char* condition, const char* file, int line, const char* detail)
{
  if (detail) fprintf(stderr, "Assertion failed: (%s), file %s, line %d: %s\n", condition, file, line, detail);
  else fprintf(stderr, "Assertion failed: (%s), file %s, line %d.\n", condition, file, line);
  // Flushed so the message is written out before an abort follows.
  fflush(stderr);
}

void IFxCheckFailed(const char* condition, const char* file, int line)
{
  IFxCheckReport(condition, file, line);
  abort();
}
