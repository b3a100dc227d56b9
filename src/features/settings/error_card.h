#pragma once

#include <QWidget>

class QLabel;

namespace tessaro {

// A load that failed: the error icon, the failure's text and "Retry".
class ErrorCard : public QWidget
{
    Q_OBJECT

public:
    explicit ErrorCard(QWidget *parent = nullptr);
    void setMessage(const QString &message);
    QString message() const;

signals:
    void retryRequested();

private:
    QLabel *_message;
};

} // namespace tessaro
