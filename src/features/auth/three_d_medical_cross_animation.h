#pragma once

#include <QWidget>

namespace tessaro {

class PacedLoop;

// The small turning cross at the top of the sign-in cards, 120 by 120 logical pixels,
// one turn every 8 seconds for as long as it is shown and not held.
class ThreeDMedicalCrossAnimation : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 120;
    static constexpr int cycleMs = 8000;
    // See the constructor for why this suffices.
    static constexpr int framesPerSecond = 30;

    explicit ThreeDMedicalCrossAnimation(QWidget *parent = nullptr);

    double animationValue() const { return _value; }
    bool isRunning() const;
    // Held, it stands still although shown: for a cross drawn into a view whose window is
    // hidden, which hides no widget of the scene.
    void setHeld(bool held);
    bool isHeld() const { return _held; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    PacedLoop *_loop;
    double _value = 0;
    bool _held = false;
};

} // namespace tessaro
