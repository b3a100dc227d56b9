#pragma once

#include <optional>

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/printers/printer_device.h"
#include "features/printers/printer_setup_state.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tessaro {

class PrintService;
class PrinterForm;
class PrinterSetupNotifier;
class ProviderContainer;

// The Printers page: the store's configured printers on the left, the form of the
// printer being added or edited (or a placeholder) on the right. Its state holder is
// built with it and goes with it, so every visit starts afresh and loads the list once
// it is first shown.
class PrinterSetupScreen : public QWidget
{
    Q_OBJECT

public:
    explicit PrinterSetupScreen(ProviderContainer &container, QWidget *parent = nullptr);
    ~PrinterSetupScreen() override;

    PrinterSetupNotifier &notifier() const { return *_notifier; }
    PrinterForm *form() const { return _form; }
    const std::optional<PrinterDevice> &selected() const { return _selected; }
    bool isAddingNew() const { return _isAddingNew; }

    void selectPrinter(const PrinterDevice &device);
    void startNew();
    void cancelEdit();
    void onSaved(const PrinterDevice &device);
    QCoro::Task<void> removePrinter(PrinterDevice device);

private:
    QCoro::Task<bool> confirmDelete(QString name);
    QCoro::Task<void> save(PrinterDevice device);
    void onStateChanged();
    void render();
    void renderList();
    void renderRightPane();
    QWidget *buildHeader();
    QWidget *buildListPane();

    ProviderContainer &_container;
    PrintService &_printService;
    PrinterSetupNotifier *_notifier;
    PrinterSetupState _shown;

    std::optional<PrinterDevice> _selected;
    bool _isAddingNew = false;

    QLabel *_listTitle = nullptr;
    QStackedWidget *_listStack = nullptr;
    QWidget *_tiles = nullptr;
    QVBoxLayout *_tilesLayout = nullptr;
    QStackedWidget *_rightPane = nullptr;
    QWidget *_placeholder = nullptr;
    QWidget *_formHost = nullptr;
    PrinterForm *_form = nullptr;
    QString _formKey;
};

} // namespace tessaro
