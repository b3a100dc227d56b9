#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tessaro {

// The small turning cross at the top of the sign-in cards, 120 by 120 logical pixels,
// one turn every 8 seconds for as long as it is shown.
class ThreeDMedicalCrossAnimation : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 120;
    static constexpr int cycleMs = 8000;

    explicit ThreeDMedicalCrossAnimation(QWidget *parent = nullptr);

    double animationValue() const { return _value; }
    bool isRunning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *_controller;
    double _value = 0;
};

} // namespace tessaro
