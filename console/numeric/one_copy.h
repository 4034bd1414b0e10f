// A computation whose Real operations stand at one place in the program.
// The location of an error report is where the failing operation was called
// from; a computation run for a session's tables and for a data file's
// design must report the same place for the same values, so it is neither
// inlined into the callers that pick the design nor cloned for one of them.
#pragma once

#if defined(__clang__)
#define ANOVA_ONE_COPY [[gnu::noinline]]
#else
#define ANOVA_ONE_COPY [[gnu::noinline, gnu::noclone]]
#endif
