#pragma once

#include <QHeaderView>

namespace tessaro {

// A horizontal header whose captions take a second line where their column is too
// narrow for one ("Taxable / Value" beside a chart on a 1366 pixel screen), rather than
// being cut.
class WrappingHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit WrappingHeader(QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

} // namespace tessaro
