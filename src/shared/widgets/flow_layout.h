#pragma once

#include <QLayout>
#include <QList>

namespace tessaro {

// Lays its items side by side, left to right, and starts a new line where the next
// item would pass the right edge: a row of details that wraps instead of widening its
// pane (and with it the window). Its height follows its width.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(int horizontalGap = 0, int verticalGap = 4, QWidget *parent = nullptr);
    ~FlowLayout() override;

    // Whether the items of a line share out the room left on it, so that a row of
    // cards spans its pane on a wide screen and wraps on a narrow one.
    void setFillsLines(bool fills);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // The height the items take in `rect`, placing them there when `place` is set.
    int arrange(const QRect &rect, bool place) const;

    QList<QLayoutItem *> _items;
    int _horizontalGap;
    int _verticalGap;
    bool _fillsLines = false;
};

} // namespace tessaro
