#pragma once

#include <memory>

#include <QDateTime>
#include <QWidget>

#include "features/wholesale_counter/b2b_line_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace tessaro {

class SuggestionPopup;
class WholesaleCounterState;

// One row of the wholesale grid: the line's product search, batch choice, expiry,
// pack, stock, the four inputs (strips, free strips, rate, discount), GST and amount,
// and its delete button. What is typed or chosen goes to the counter's state, which
// changes the line.
class WholesaleLineRow : public QWidget
{
    Q_OBJECT

public:
    // Column widths of the grid, the heading's included; the amount takes the rest. They
    // add up to a grid that fits beside the sidebar on a 1366 pixel wide screen.
    static constexpr int numberWidth = 36;
    static constexpr int productWidth = 190;
    static constexpr int batchWidth = 130;
    static constexpr int expiryWidth = 78;
    static constexpr int packWidth = 60;
    static constexpr int stockWidth = 60;
    static constexpr int qtyWidth = 62;
    static constexpr int freeWidth = 62;
    static constexpr int rateWidth = 78;
    static constexpr int discountWidth = 62;
    static constexpr int gstWidth = 56;
    static constexpr int amountMinimumWidth = 92;
    static constexpr int deleteWidth = 40;
    static constexpr int spacing = 4;
    static constexpr int sideMargin = 8;
    // The narrowest the grid gets before it scrolls sideways.
    static constexpr int gridWidth = 2 * sideMargin + 12 * spacing + numberWidth + productWidth + batchWidth
                                     + expiryWidth + packWidth + stockWidth + qtyWidth + freeWidth + rateWidth
                                     + discountWidth + gstWidth + amountMinimumWidth + deleteWidth;

    WholesaleLineRow(B2BLine line, WholesaleCounterState &state, QWidget *popupHost,
                     QWidget *parent = nullptr);

    const B2BLine &line() const { return _line; }

    // Shows the line as it is now, at position `index` (from 0) of the grid.
    void render(int index, bool isLast, const QDateTime &now);

    QLineEdit *productField() const { return _product; }
    QLineEdit *discountField() const { return _discount; }
    // The row's controls in the order Tab visits them.
    QList<QWidget *> tabChain() const;

signals:
    // Enter or Tab in the discount cell of the last line.
    void addLineRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *addInput(const QString &objectName, int width, bool bold);
    QLabel *addCell(const QString &objectName, int width, Qt::Alignment alignment = Qt::AlignLeft);
    void showSuggestions();
    void setCellNames(int position);

    B2BLine _line;
    WholesaleCounterState &_state;
    bool _isLast = false;
    QLabel *_number;
    QLineEdit *_product;
    SuggestionPopup *_suggestions;
    QStringList _shownSuggestions;
    QStackedWidget *_batchCell;
    QComboBox *_batch;
    QLabel *_noBatch;
    QLabel *_expiry;
    QLabel *_pack;
    QLabel *_stock;
    QLineEdit *_qty;
    QLineEdit *_free;
    QLineEdit *_rate;
    QLineEdit *_discount;
    QLabel *_gst;
    QLabel *_amount;
    QToolButton *_delete;
};

} // namespace tessaro
