#pragma once

#include <array>

#include <QWidget>

#include "features/retail_counter/pos_cart_line.h"

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace tessaro {

class PosGridInput;
struct PosCartLine;

// One row of the counter's grid, showing one bill line: product, pack, batch, the
// strips, loose-tablets and discount cells, the strip price, the amount and a remove
// button. A row stays with its line (by the line's key) for as long as the line is on
// the bill, so the focus and the typing in its cells survive every redraw.
class PosCartRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnCount = 9;
    // The relative widths of the grid's columns; the last one, the remove button, is
    // fixed.
    static const std::array<int, columnCount> columnStretch;
    static constexpr int removeColumnWidth = 32;
    static constexpr int rowHeight = 30;

    PosCartRow(qint64 key, QWidget *parent = nullptr);

    qint64 key() const { return _key; }
    // Shows `line` as the row at `index` of the bill. Only what changed is touched, and
    // a cell's text is replaced only when it differs, so the cursor of a cell being
    // typed in stays where it is.
    void sync(const PosCartLine &line, int index);

    PosGridInput *cell(PosCell cell) const;
    QToolButton *removeButton() const { return _remove; }
    QString productText() const;
    QString amountText() const;

    // Lays `cells` (one per column) out in a row with the grid's column widths.
    static void addColumns(QHBoxLayout *layout, const std::array<QWidget *, columnCount> &cells);

signals:
    // Each change of a cell's text, as it is typed.
    void cellEdited(qint64 key, tessaro::PosCell cell, const QString &text);
    // The text of a cell is to be committed into the line; after Enter `moveOn` is set.
    void cellCommitted(qint64 key, tessaro::PosCell cell, const QString &text, bool moveOn);
    void removeClicked(qint64 key);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PosGridInput *makeCell(PosCell cell);
    void setIndex(int index);

    qint64 _key;
    int _index = -1;
    QLabel *_product;
    QLabel *_pack;
    QLabel *_batch;
    QLabel *_price;
    QLabel *_amount;
    std::array<PosGridInput *, 3> _cells{};
    QToolButton *_remove;
};

} // namespace tessaro
