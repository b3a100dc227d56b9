#pragma once

#include <QWidget>

namespace tessaro {

// Three chips, 50mm, 80mm and A4, each with its pictogram, size and use.
class PaperSizeLegend : public QWidget
{
    Q_OBJECT

public:
    explicit PaperSizeLegend(QWidget *parent = nullptr);
};

} // namespace tessaro
