// Breaks the layer rule on purpose: the plain helpers sit below the core. The layer
// test expects this file to fail to build.
#include "core/network/api_client.h"
