#pragma once

#include <QWidget>

namespace tessaro {

class ProviderContainer;

// Page 0 of the shell: the server's figures, the live counters and the sales chart.
class DashboardPage : public QWidget
{
    Q_OBJECT

public:
    explicit DashboardPage(ProviderContainer &container, QWidget *parent = nullptr);

private:
    ProviderContainer &_container;
};

} // namespace tessaro
