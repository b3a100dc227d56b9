// Breaks the layer rule on purpose: shared code may not read the application. The layer
// test expects this file to fail to build.
#include "app/startup.h"
