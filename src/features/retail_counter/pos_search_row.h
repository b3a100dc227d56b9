#pragma once

#include <QList>
#include <QWidget>

#include "features/medicine/medicine_item.h"

class QLineEdit;
class QListWidget;

namespace tessaro {

// The last row of the counter's grid: the medicine search field, and below it (above
// it when the window has no room below) the list of matching medicines while the field
// has the focus. The focus never leaves the field for the list: the arrows move the
// highlight and Enter takes it, so a scanner's digits and Enter need no mouse.
class PosSearchRow : public QWidget
{
    Q_OBJECT

public:
    // The list floats over `overlayParent` (the counter page).
    PosSearchRow(QWidget *overlayParent, QWidget *parent = nullptr);

    QLineEdit *field() const { return _field; }
    QListWidget *optionList() const { return _list; }

    void setOptions(const QList<MedicineItem> &options);
    const QList<MedicineItem> &options() const { return _options; }
    // The highlighted option, -1 with none.
    int highlighted() const;
    bool optionsShown() const;
    // Places the list again, after the field moved (scrolling, resizing).
    void placeOptions();

signals:
    // A click on an option.
    void optionClicked(int index);
    // Enter in the field, pressed once.
    void enterPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateOptionsVisibility();

    QWidget *_overlayParent;
    QLineEdit *_field;
    QListWidget *_list;
    QList<MedicineItem> _options;
};

} // namespace tessaro
