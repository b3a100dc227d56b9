#pragma once

#include <optional>

#include <QLineEdit>

namespace tessaro {

// One editable number cell of the counter's grid (strips, loose tablets, discount).
// Taking the focus, by key or click, selects the whole text so that typing replaces
// the old value. Enter and the loss of focus both commit the text.
class PosGridInput : public QLineEdit
{
    Q_OBJECT

public:
    explicit PosGridInput(const QString &accessibleName, QWidget *parent = nullptr);

    // Marks the cell as holding more than the stock.
    void setOverStock(bool overStock);
    bool isOverStock() const { return _overStock; }
    // Marks the cell as holding a text that is no figure, saying why to the clerk's
    // pointer and to a screen reader; none clears it.
    void setUnreadable(const std::optional<QString> &problem);
    bool isUnreadable() const { return _unreadable.has_value(); }

signals:
    // Enter, pressed once (a held key does not repeat it).
    void enterPressed();
    // The cell lost the focus in any way.
    void focusLeft();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool _overStock = false;
    std::optional<QString> _unreadable;
};

} // namespace tessaro
