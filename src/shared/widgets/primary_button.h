#pragma once

#include <functional>

#include <QPushButton>

class QVariantAnimation;

namespace tessaro {

// The large call-to-action button. It can be pressed only while it has an action and
// no operation is under way: then it shows a teal gradient with a soft shadow; else it
// is flat light grey. While loading, a white progress circle takes the label's place.
class PrimaryButton : public QPushButton
{
    Q_OBJECT

public:
    explicit PrimaryButton(const QString &label, QWidget *parent = nullptr);

    // What a press does; an empty action disables the button.
    void setOnPressed(std::function<void()> action);
    bool hasAction() const { return bool(_onPressed); }

    void setLoading(bool loading);
    bool isLoading() const { return _isLoading; }

    void setLabel(const QString &label);
    QString label() const { return _label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateEnabled();
    void updateSpinner();

    QString _label;
    std::function<void()> _onPressed;
    bool _isLoading = false;
    QVariantAnimation *_spinner;
    qreal _spinnerAngle = 0;
};

} // namespace tessaro
