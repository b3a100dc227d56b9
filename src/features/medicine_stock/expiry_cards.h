#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tessaro {

// The row of four expiry cards above the stock table: the server's counts of expired
// stock and of stock expiring within 30, 60 and 90 days. A tap asks for the card's
// stock filter. Takes no space until figures arrive; a spinner stands in while the
// first load runs.
class ExpiryCards : public QWidget
{
    Q_OBJECT

public:
    explicit ExpiryCards(QWidget *parent = nullptr);

    void setDashboard(const std::optional<QJsonObject> &dashboard, bool loading);
    // The card with `title`, or nullptr.
    QPushButton *card(const QString &title) const;

signals:
    void filterRequested(const QString &filter);

private:
    QProgressBar *_spinner = nullptr;
    QWidget *_row = nullptr;
    QList<QPushButton *> _cards;
    QList<QLabel *> _counts;
    std::optional<QJsonObject> _shown;
};

} // namespace tessaro
