#include <cmath>

#include <QApplication>
#include <QGraphicsItem>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTest>

#include "features/auth/login_screen.h"
#include "features/auth/register_screen.h"
#include "features/auth/sign_in_card.h"
#include "features/auth/sign_in_stage.h"
#include "features/auth/three_d_medical_cross_animation.h"
#include "support/test_environment.h"
#include "support/frames_passed.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

void movePointer(SignInStage *stage, QPointF position)
{
    QMouseEvent move(QEvent::MouseMove, position, stage->viewport()->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(stage->viewport(), &move);
}

void leave(SignInStage *stage)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(stage->viewport(), &event);
}

double edgeHeight(const QPolygonF &outline, bool left)
{
    // The outline runs top-left, top-right, bottom-right, bottom-left.
    return left ? outline[3].y() - outline[0].y() : outline[2].y() - outline[1].y();
}

// The sign-in screen on show at the usual window size.
struct ShownLogin
{
    TestEnvironment env;
    LoginScreen screen{env.container()};

    ShownLogin()
    {
        screen.resize(1280, 800);
        screen.show();
    }

    SignInStage *stage() { return screen.stage(); }
};

} // namespace

class TestBackdropStage : public QObject
{
    Q_OBJECT

private slots:
    void cardLeansTowardThePointer_data();
    void cardLeansTowardThePointer();
    void leavingLaysTheCardFlatButKeepsThePointer();
    void animationRunsWhileShown();
    void cardComesFirstOnAPlainGround();
    void fieldsTakeClicksWhereTheyAreDrawn();
    void keysThroughTheViewStayOnTheCard_data();
    void keysThroughTheViewStayOnTheCard();
    void bandsKeepTheirSlowerPace_data();
    void bandsKeepTheirSlowerPace();
    void framesRepaintOnlyWhatMoved();
    void crossOnTheCardStopsWhileTheScreenIsHidden();
    void minimisedScreenStopsItsAnimations();
};

void TestBackdropStage::cardLeansTowardThePointer_data()
{
    QTest::addColumn<bool>("registration");
    QTest::addColumn<double>("maxTilt");
    QTest::newRow("login") << false << 0.1;
    QTest::newRow("registration") << true << 0.08;
}

void TestBackdropStage::cardLeansTowardThePointer()
{
    QFETCH(bool, registration);
    QFETCH(double, maxTilt);
    TestEnvironment env;
    std::unique_ptr<QWidget> screen(registration ? static_cast<QWidget *>(new RegisterScreen(env.container()))
                                                 : new LoginScreen(env.container()));
    screen->resize(1600, 1000);
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    auto *stage = screen->findChild<SignInStage *>();
    QVERIFY(stage);
    const QSize area = stage->viewport()->size();
    const QSizeF card = stage->card()->size();

    // Untouched: flat.
    QPolygonF outline = stage->cardOutlineOnScreen();
    QVERIFY(std::abs(edgeHeight(outline, true) - card.height()) < 1e-6);

    // At the left edge, half-way down: the full lean about the vertical axis only.
    movePointer(stage, QPointF(0, area.height() / 2.0));
    QCOMPARE(stage->tiltX(), -1.0);
    QCOMPARE(stage->tiltY(), 0.0);
    QCOMPARE(stage->mouseX(), 0.0);
    outline = stage->cardOutlineOnScreen();
    // With perspective 0.001 the left edge stands at depth -sin(maxTilt) * w / 2 and
    // looks taller by the matching factor; the right edge looks shorter.
    const double depth = std::sin(maxTilt) * card.width() / 2;
    QVERIFY(std::abs(edgeHeight(outline, true) - card.height() / (1 - 0.001 * depth)) < 1e-6);
    QVERIFY(std::abs(edgeHeight(outline, false) - card.height() / (1 + 0.001 * depth)) < 1e-6);

    // At the bottom edge, half-way across: the lean about the horizontal axis only.
    movePointer(stage, QPointF(area.width() / 2.0, area.height()));
    QCOMPARE(stage->tiltX(), 0.0);
    QCOMPARE(stage->tiltY(), 1.0);
    outline = stage->cardOutlineOnScreen();
    const double topWidth = outline[1].x() - outline[0].x();
    const double bottomWidth = outline[2].x() - outline[3].x();
    QVERIFY(bottomWidth > topWidth);
    QVERIFY(std::abs(bottomWidth / topWidth
                     - (1 + 0.001 * std::sin(maxTilt) * card.height() / 2)
                           / (1 - 0.001 * std::sin(maxTilt) * card.height() / 2))
            < 1e-6);
}

void TestBackdropStage::leavingLaysTheCardFlatButKeepsThePointer()
{
    ShownLogin f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen));
    SignInStage *stage = f.stage();
    movePointer(stage, QPointF(100, 150));
    QVERIFY(stage->tiltX() < 0);
    leave(stage);
    QCOMPARE(stage->tiltX(), 0.0);
    QCOMPARE(stage->tiltY(), 0.0);
    QCOMPARE(stage->mouseX(), 100.0);
    QCOMPARE(stage->mouseY(), 150.0);
    const QPolygonF outline = stage->cardOutlineOnScreen();
    QVERIFY(std::abs(edgeHeight(outline, true) - edgeHeight(outline, false)) < 1e-9);
}

void TestBackdropStage::animationRunsWhileShown()
{
    ShownLogin f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen));
    QVERIFY(f.stage()->isAnimating());
    const double first = f.stage()->animationValue();
    QTRY_VERIFY(f.stage()->animationValue() != first);
    QVERIFY(f.stage()->animationValue() >= 0 && f.stage()->animationValue() <= 1);
    f.screen.hide();
    QVERIFY(!f.stage()->isAnimating());
}

void TestBackdropStage::fieldsTakeClicksWhereTheyAreDrawn()
{
    ShownLogin f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen));
    SignInStage *stage = f.stage();
    movePointer(stage, QPointF(0, 0));
    auto *password = f.screen.stage()->card()->findChild<QWidget *>(QStringLiteral("loginPassword"));
    QVERIFY(password);
    // A click at the tilted field's drawn centre reaches the field.
    const QPointF centre = password->mapTo(stage->card(), QPointF(password->rect().center()));
    const QPointF onScreen = stage->mapFromScene(
        stage->items().isEmpty() ? QPointF() : stage->items().first()->mapToScene(centre));
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, onScreen.toPoint());
    QTRY_VERIFY(password->hasFocus());
}

void TestBackdropStage::keysThroughTheViewStayOnTheCard_data()
{
    QTest::addColumn<bool>("fieldFocused");
    QTest::newRow("in the e-mail field") << true;
    QTest::newRow("no field focused") << false;
}

void TestBackdropStage::keysThroughTheViewStayOnTheCard()
{
    // A key from the window system reaches the view first, which hands it to the card
    // through the scene. Keys that no control of the card takes (Enter in a field,
    // Escape, arrows, function keys) must end there, not come back to the view.
    QFETCH(bool, fieldFocused);
    ShownLogin f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen));
    f.screen.activateWindow();
    SignInStage *stage = f.stage();
    auto *email = stage->card()->findChild<QLineEdit *>(QStringLiteral("loginEmail"));
    QVERIFY(email);
    stage->setFocus();
    if (fieldFocused) {
        email->setFocus();
        QTRY_VERIFY(email->hasFocus());
    } else {
        // The screen opens on the e-mail field; here nothing of the card holds the keys.
        email->clearFocus();
        QTRY_VERIFY(!email->hasFocus());
    }
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Up, Qt::Key_F5})
        QTest::keyClick(stage, key);
    QTest::keyClick(stage, Qt::Key_Tab);
    // Typed through the view, a letter lands in the focused field only.
    QCOMPARE(email->text(), fieldFocused ? QStringLiteral("a") : QString());
    QVERIFY(!f.screen.isLoading());
}

namespace {

double area(const QRegion &region)
{
    double sum = 0;
    for (const QRect &rect : region)
        sum += double(rect.width()) * rect.height();
    return sum;
}

// Records the regions painted on the widget it watches.
class PaintRecorder : public QObject
{
public:
    QList<QRegion> painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted.append(static_cast<QPaintEvent *>(event)->region());
        return false;
    }
};

} // namespace

void TestBackdropStage::bandsKeepTheirSlowerPace_data()
{
    QTest::addColumn<double>("value");
    for (double value : {0.0, 0.004, 0.0166, 0.0167, 0.5, 0.99999})
        QTest::newRow(qPrintable(QString::number(value))) << value;
}

void TestBackdropStage::bandsKeepTheirSlowerPace()
{
    QFETCH(double, value);
    const double bandFrame = 1000.0 * SignInStage::particleFramesPerBandFrame
                             / SignInStage::particleFramesPerSecond / SignInStage::cycleMs;
    const double band = SignInStage::bandValue(value);
    QVERIFY(band <= value);
    QVERIFY(value - band < bandFrame);
    QCOMPARE(SignInStage::bandValue(band), band);
}

void TestBackdropStage::framesRepaintOnlyWhatMoved()
{
    ShownLogin f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen));
    SignInStage *stage = f.stage();
    // The whole-screen frames of the start (the plain ground, then the first bands) are
    // over before the recording starts.
    QTRY_VERIFY(!stage->showsPlainBackdrop() && stage->smoothLayerBlurCount() > 0);
    runPostedEvents();
    PaintRecorder recorder;
    stage->viewport()->installEventFilter(&recorder);
    const int blursBefore = stage->smoothLayerBlurCount();
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY(recorder.painted.size() >= 8);
    const qint64 elapsed = clock.elapsed();

    // Between two frames of the bands only the particles and the cross are drawn.
    const double screen = double(stage->viewport()->width()) * stage->viewport()->height();
    int small = 0;
    for (const QRegion &region : recorder.painted)
        small += area(region) < screen / 4 ? 1 : 0;
    QVERIFY2(small >= recorder.painted.size() / 3, qPrintable(QString::number(small)));
    // The ground and the bands are worked out at their own pace, not on every paint.
    const int blurs = stage->smoothLayerBlurCount() - blursBefore;
    QVERIFY(blurs < recorder.painted.size());
    QVERIFY(blurs
            <= elapsed * SignInStage::particleFramesPerSecond / SignInStage::particleFramesPerBandFrame / 1000
                   + 2);
}

// The first frame is the card on the plain ground, drawn before the bands are worked
// out; the animated backdrop joins on a later frame.
void TestBackdropStage::cardComesFirstOnAPlainGround()
{
    ShownLogin f;
    SignInStage *stage = f.stage();
    QVERIFY(stage->showsPlainBackdrop());
    stage->viewport()->repaint();
    QCOMPARE(stage->smoothLayerBlurCount(), 0);
    QVERIFY(stage->showsPlainBackdrop());
    QTRY_VERIFY(!stage->showsPlainBackdrop());
    QTRY_VERIFY(stage->smoothLayerBlurCount() > 0);
}

void TestBackdropStage::crossOnTheCardStopsWhileTheScreenIsHidden()
{
    ShownLogin f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen));
    auto *cross = f.stage()->card()->findChild<ThreeDMedicalCrossAnimation *>();
    QVERIFY(cross);
    QVERIFY(cross->isRunning());
    QTRY_VERIFY(cross->animationValue() > 0);

    // The card lives in the view's scene, not among the screen's widgets, so hiding the
    // screen hides none of its widgets; the stage holds the cross.
    f.screen.hide();
    QVERIFY(!f.stage()->isAnimating());
    QVERIFY(!cross->isRunning());
    const double stoppedAt = cross->animationValue();
    QVERIFY(framesPassed(ThreeDMedicalCrossAnimation::framesPerSecond, 3));
    QCOMPARE(cross->animationValue(), stoppedAt);

    f.screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen));
    QVERIFY(f.stage()->isAnimating());
    QVERIFY(cross->isRunning());
}

void TestBackdropStage::minimisedScreenStopsItsAnimations()
{
    ShownLogin f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.screen));
    auto *cross = f.stage()->card()->findChild<ThreeDMedicalCrossAnimation *>();
    QVERIFY(cross);
    f.screen.showMinimized();
    QTRY_VERIFY(!f.stage()->isAnimating());
    QVERIFY(!cross->isRunning());
    f.screen.showNormal();
    QTRY_VERIFY(f.stage()->isAnimating());
    QVERIFY(cross->isRunning());
}

TESSARO_TEST(TestBackdropStage)
#include "tst_backdrop_stage.moc"
