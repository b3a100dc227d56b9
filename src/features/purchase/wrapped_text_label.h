#pragma once

class QLabel;
class QString;
class QWidget;

namespace tessaro {

// A plain-text label that wraps its lines and centres them, for the import dialogs' notes.
QLabel *wrappedTextLabel(const QString &text, QWidget *parent);

} // namespace tessaro
