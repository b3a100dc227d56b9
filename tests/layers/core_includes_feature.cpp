// Breaks the layer rule on purpose: the core may not read a feature. The layer test
// expects this file to fail to build.
#include "features/auth/auth_state_notifier.h"
