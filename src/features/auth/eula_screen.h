#pragma once

#include <QWidget>

namespace tessaro {

class ProviderContainer;

// The licence agreement, shown to a signed-in user who has not accepted it yet.
class EulaScreen : public QWidget
{
    Q_OBJECT

public:
    explicit EulaScreen(ProviderContainer &container, QWidget *parent = nullptr);

private:
    ProviderContainer &_container;
};

} // namespace tessaro
