#include "features/shell/erp_shell_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

ErpShellScreen::ErpShellScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
{
    setObjectName(QStringLiteral("erpShellScreen"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(tr("Dashboard"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
}

} // namespace tessaro
