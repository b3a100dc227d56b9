#pragma once

// The dialog moved to the shared widgets; this keeps the pages that still include it here building.
#include "shared/widgets/shell_alert_dialog.h"
