#pragma once

#include <QDateTime>
#include <QFrame>
#include <QList>

class QPushButton;
class QVBoxLayout;

namespace tessaro {

class WholesaleCounterState;
class WholesaleLineRow;

// The counter's grid card: the column heading, a row per line of the invoice kept in
// step with the state, and the strip under them that adds a line. Sideways the grid
// keeps its width and scrolls; up and down only its lines do.
class WholesaleCounterGrid : public QFrame
{
    Q_OBJECT

public:
    // The product suggestions of the rows float over `parent`, the whole counter.
    explicit WholesaleCounterGrid(WholesaleCounterState &state, QWidget *parent = nullptr);

    int rowCount() const { return int(_rows.size()); }
    WholesaleLineRow *row(int index) const { return _rows.value(index); }
    // The rows' controls and then the add-line strip, in the order Tab visits them.
    QList<QWidget *> tabChain() const;

    // Shows the invoice's lines, their expiry marks read against `now`.
    void render(const QDateTime &now);
    void focusLastProduct();

signals:
    // The add-line strip, or Enter or Tab at the end of the last line.
    void addLineRequested();
    // A row came, went or moved: the Tab order needs drawing up again.
    void rowsRearranged();

private:
    QWidget *buildHeading(QWidget *parent);

    WholesaleCounterState &_state;
    QWidget *_popupHost = nullptr;
    QVBoxLayout *_rowsLayout = nullptr;
    QList<WholesaleLineRow *> _rows;
    QPushButton *_addLine = nullptr;
};

} // namespace tessaro
