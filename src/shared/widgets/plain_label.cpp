#include "shared/widgets/plain_label.h"

#include <QLabel>

namespace tessaro {

QLabel *plainLabel(QWidget *parent)
{
    return plainLabel(QString(), parent);
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Before the text: a label only decides once how to read what it is given.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace tessaro
