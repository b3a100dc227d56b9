#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "shared/widgets/line_icon.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tessaro {

class PrimaryButton;
class SignInField;

// The frosted card of the sign-in screens, of a fixed width, with its parts in one
// column from top to bottom: the turning cross with a title and subtitle, fields, an
// error box that shows only while there is an error, the main button and a line with
// a link to the other sign-in screen.
class SignInCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int radius = 24;

    explicit SignInCard(int width, QWidget *parent = nullptr);

    void addHeader(const QString &title, const QString &subtitle);
    SignInField *addField(LineIcon icon, const QString &label, const QString &objectName,
                          bool hidden = false);
    QLabel *addCaption(const QString &text);
    void addWidget(QWidget *widget);
    void addErrorBox(const QString &objectName);
    PrimaryButton *addButton(const QString &label, const QString &objectName);
    QPushButton *addLinkLine(const QString &lead, const QString &link, const QString &objectName,
                             std::function<void()> onClick);

    // Shows the error box with `text`, or hides it.
    void setError(const std::optional<QString> &text);
    std::optional<QString> error() const { return _error; }
    // Runs or holds the card's animations; the stage that shows the card says when.
    void setAnimating(bool animating);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fitHeight();

    int _width;
    QVBoxLayout *_column;
    QWidget *_errorBox = nullptr;
    QLabel *_errorText = nullptr;
    std::optional<QString> _error;
};

} // namespace tessaro
