#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "features/retail_counter/pos_cart_line.h"

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace tessaro {

class PosCartRow;
class PosSearchRow;
class RetailCounterState;

// The grid of the bill's lines: its heading, a row per line kept in step with the bill,
// the editing of the strips, tablets and discount cells, and the medicine search as its
// last row.
class RetailCounterGrid : public QWidget
{
    Q_OBJECT

public:
    // `keyWatcher` sees every key of the cells and buttons first (the counter's keys).
    RetailCounterGrid(RetailCounterState &state, QObject *keyWatcher, QWidget *parent = nullptr);

    QScrollArea *scrollArea() const { return _scroll; }
    PosSearchRow *searchRow() const { return _searchRow; }
    QLineEdit *searchField() const;
    int rowCount() const { return int(_rows.size()); }
    PosCartRow *row(int index) const;

    // Tab goes from `stop` to the lines, then to the search, and Shift+Tab from the
    // first line back to `stop`.
    void setLinesAfter(QWidget *stop);
    void render();
    void focusSearch();
    // The focus goes to the strips cell of the line once its row is drawn.
    void focusStripsSoon(qint64 key);
    // A quantity or discount still being typed counts before the checkout sums the bill.
    void commitFocusedCell();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeading();
    PosCartRow *makeRow(qint64 key);
    void commitCell(qint64 key, PosCell cell, const QString &text, bool moveOn);
    void removeLine(qint64 key);
    void chainTabStops();

    RetailCounterState &_state;
    QObject *_keyWatcher;
    QScrollArea *_scroll = nullptr;
    QWidget *_rowsHost = nullptr;
    QVBoxLayout *_rowsLayout = nullptr;
    QList<PosCartRow *> _rows;
    QHash<qint64, PosCartRow *> _rowsByKey;
    PosSearchRow *_searchRow = nullptr;
    QPointer<QWidget> _linesAfter;
};

} // namespace tessaro
