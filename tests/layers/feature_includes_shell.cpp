// Breaks the layer rule on purpose: a page may not reach into the shell that hosts it;
// it gets its state and host when the page registry builds it. The layer test expects this file
// to fail to build.
#include "features/shell/shell_screen.h"
