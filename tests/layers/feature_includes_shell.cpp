// Breaks the layer rule on purpose: a page may not reach into the shell that hosts it;
// it gets its state and host when the shell builds it. The layer test expects this file
// to fail to build.
#include "features/shell/erp_shell_screen_state.h"
