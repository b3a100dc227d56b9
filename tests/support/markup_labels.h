#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace tessaro::test {

// The labels under `root` (itself included) that show `tagged`, a text from outside
// holding markup such as "<b>X</b>": `drawnAsMarkup` those that would draw it as markup
// rather than as the characters it is. A check asserts both that some label shows the
// text and that none draws it.
struct MarkupLabels
{
    int showing = 0;
    QStringList drawnAsMarkup;
};

inline MarkupLabels markupLabels(QWidget *root, const QString &tagged)
{
    MarkupLabels found;
    QList<QLabel *> labels = root->findChildren<QLabel *>();
    if (auto *self = qobject_cast<QLabel *>(root))
        labels.prepend(self);
    for (QLabel *label : labels) {
        if (!label->text().contains(tagged))
            continue;
        ++found.showing;
        if (label->textFormat() != Qt::PlainText)
            found.drawnAsMarkup.append(label->objectName() + QStringLiteral(": ") + label->text());
    }
    return found;
}

} // namespace tessaro::test
