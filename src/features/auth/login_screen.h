#pragma once

#include <QWidget>

namespace tessaro {

class ProviderContainer;

// The sign-in screen, shown whenever nobody is signed in.
class LoginScreen : public QWidget
{
    Q_OBJECT

public:
    explicit LoginScreen(ProviderContainer &container, QWidget *parent = nullptr);

private:
    ProviderContainer &_container;
};

} // namespace tessaro
