#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace tessaro {

// A label that shows its text exactly as written. Names, remarks and messages come
// from the server, a file or the user; a QLabel left to guess would draw "<b>X</b>"
// in such a text as markup. A label that shows the client's own rich text sets
// Qt::RichText on top.
QLabel *plainLabel(QWidget *parent = nullptr);
QLabel *plainLabel(const QString &text, QWidget *parent = nullptr);

} // namespace tessaro
