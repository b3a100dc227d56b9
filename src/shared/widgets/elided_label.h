#pragma once

#include <QLabel>

namespace tessaro {

// A one-line label for text of any length (a party's name, a supplier's address): it
// takes the width its layout gives, never more, and ends the text in an ellipsis when
// it does not fit; the whole text is its tooltip and its accessible name. The text is
// shown as plain text.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return _full; }
    // Whether the text on show is cut.
    bool isElided() const { return text() != _full; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString _full;
};

} // namespace tessaro
