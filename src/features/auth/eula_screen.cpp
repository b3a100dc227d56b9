#include "features/auth/eula_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

EulaScreen::EulaScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
{
    setObjectName(QStringLiteral("eulaScreen"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(tr("End User License Agreement"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
}

} // namespace tessaro
