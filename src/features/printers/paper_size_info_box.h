#pragma once

#include <QFrame>

class QLabel;

namespace tessaro {

class PaperSizeIcon;

// A box tinted in the size's colour that says what the size is for.
class PaperSizeInfoBox : public QFrame
{
    Q_OBJECT

public:
    explicit PaperSizeInfoBox(const QString &paperSize, QWidget *parent = nullptr);

    void setPaperSize(const QString &paperSize);
    QString title() const;
    QString text() const;

private:
    PaperSizeIcon *_icon;
    QLabel *_title;
    QLabel *_text;
};

} // namespace tessaro
