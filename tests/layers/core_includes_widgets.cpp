// Breaks the layer rule on purpose: the core runs without QtWidgets. The layer test
// expects this file to fail to build.
#include <QWidget>
