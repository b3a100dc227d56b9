/*
 * Checks a primary button through its public calls alone: each case builds a button labelled Save,
 * sets or leaves out its action and its loading state, and presses it by mouse, by Space or by
 * click(), counting how often the action runs. The table holds the rule that the button is enabled
 * only with an action and not loading.
 */
#include <QSignalSpy>
#include <QTest>

#include "shared/widgets/primary_button.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestPrimaryButton : public QObject
{
    Q_OBJECT

private slots:
    void pressRunsTheActionOnlyWhenEnabled_data();
    void pressRunsTheActionOnlyWhenEnabled();
    void loadingEndsAndTheButtonWorksAgain();
    void carriesItsLabelAsAccessibleName();
};

void TestPrimaryButton::pressRunsTheActionOnlyWhenEnabled_data()
{
    QTest::addColumn<bool>("withAction");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("enabled");
    // This is the only enabled row; each of the others lacks an action, is loading, or both.
    QTest::newRow("action, idle") << true << false << true;
    QTest::newRow("action, loading") << true << true << false;
    QTest::newRow("no action, idle") << false << false << false;
    QTest::newRow("no action, loading") << false << true << false;
}

void TestPrimaryButton::pressRunsTheActionOnlyWhenEnabled()
{
    QFETCH(bool, withAction);
    QFETCH(bool, loading);
    QFETCH(bool, enabled);
    PrimaryButton button(QStringLiteral("Save"));
    int presses = 0;
    if (withAction)
        button.setOnPressed([&] { ++presses; });
    button.setLoading(loading);
    button.resize(button.sizeHint());
    button.show();
    // The mouse and key clicks below are sent only once the window is shown.
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    QCOMPARE(button.isEnabled(), enabled);
    QTest::mouseClick(&button, Qt::LeftButton);
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Space);
    // An enabled button counts one press for the click and one for Space, so 2; a disabled one
    // counts none.
    QCOMPARE(presses, enabled ? 2 : 0);
}

void TestPrimaryButton::loadingEndsAndTheButtonWorksAgain()
{
    PrimaryButton button(QStringLiteral("Save"));
    int presses = 0;
    button.setOnPressed([&] { ++presses; });
    button.setLoading(true);
    button.click();
    QCOMPARE(presses, 0);
    button.setLoading(false);
    QVERIFY(button.isEnabled());
    button.click();
    QCOMPARE(presses, 1);
    // Taking the action away disables the button again, even though it is no longer loading.
    button.setOnPressed(nullptr);
    QVERIFY(!button.isEnabled());
}

void TestPrimaryButton::carriesItsLabelAsAccessibleName()
{
    PrimaryButton button(QStringLiteral("I Accept & Continue"));
    QCOMPARE(button.accessibleName(), QStringLiteral("I Accept & Continue"));
    button.setLoading(true);
    // Loading does not change the accessible name, so the button is still told by its label.
    QCOMPARE(button.accessibleName(), QStringLiteral("I Accept & Continue"));
}

TESSARO_TEST(TestPrimaryButton)
#include "tst_primary_button.moc"
