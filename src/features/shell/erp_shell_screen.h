#pragma once

#include <QWidget>

namespace tessaro {

class ProviderContainer;

// The main window's content after sign-in: the sidebar and its pages.
class ErpShellScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ErpShellScreen(ProviderContainer &container, QWidget *parent = nullptr);

private:
    ProviderContainer &_container;
};

} // namespace tessaro
