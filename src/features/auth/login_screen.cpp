#include "features/auth/login_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

LoginScreen::LoginScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
{
    setObjectName(QStringLiteral("loginScreen"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(tr("Sign in"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
}

} // namespace tessaro
