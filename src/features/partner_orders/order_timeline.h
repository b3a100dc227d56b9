#pragma once

#include <QWidget>

namespace tessaro {

// The way of one request as a band: six steps with the done ones checked green, the
// current one teal and the rest grey; a rejected request shows a red band instead.
class OrderTimeline : public QWidget
{
    Q_OBJECT

public:
    explicit OrderTimeline(const QString &status, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _status;
};

} // namespace tessaro
