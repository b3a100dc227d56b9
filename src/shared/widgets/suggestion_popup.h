#pragma once

#include <QListWidget>
#include <QPointer>

class QLineEdit;

namespace tessaro {

// The suggestions under a search field (the counters' products, buyers and parties).
// The field keeps the focus while the list is open: the arrow keys move the highlight
// (the first row is highlighted when the list opens), Enter takes the highlighted row
// and Escape closes the list; a click takes a row too. The list floats over `host`, so
// that a field inside a scrolled grid can open it below itself without being cut off.
class SuggestionPopup : public QListWidget
{
    Q_OBJECT

public:
    SuggestionPopup(QLineEdit *field, QWidget *host, int width, int maxHeight);

    // Shows `labels` (while the field has the focus), or closes the list when empty.
    void setSuggestions(const QStringList &labels);
    void dismiss();
    bool isOpen() const { return isVisible(); }

signals:
    void chosen(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void take(int row);

    // Held as a widget: its events still arrive while the field is being destroyed, when it
    // is no longer a line edit.
    QPointer<QWidget> _field;
    int _maxHeight;
};

} // namespace tessaro
