// The two screens shown before the data entry.
#pragma once

#include "console/model/console.h"

namespace contrasts {

// Title, author, the hypotheses on a contrast, the assumptions and the form of
// the contrasts w(j); ends with "Press any key to continue...".
void print_title_screen(console::Console& c);

// The orthogonality rules for equal and unequal counts, the additional tests
// and the textbook reference; the data entry follows directly below it.
void print_orthogonality_screen(console::Console& c);

}  // namespace contrasts
