#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace tessaro {

// The four views of the reports page. Each shows "No data" alone while it has no report,
// else its tiles, charts and tables in one vertical scroll area, in the server's order.
class ReportView : public QScrollArea
{
    Q_OBJECT

public:
    explicit ReportView(QWidget *parent = nullptr);

protected:
    // The column the view's parts go into, top to bottom.
    QVBoxLayout *column() const { return _column; }
    void showPlaceholder();
    void addTiles(const QList<QWidget *> &tiles, int perRow);
    void addSideBySide(QWidget *left, int leftStretch, QWidget *right, int rightStretch);
    void addPart(QWidget *part);

private:
    QVBoxLayout *_column;
    bool _afterTiles = false;
};

} // namespace tessaro
