/*
 * Checks that Return and keypad Enter press the button that holds the focus, for each kind of
 * button the client builds, both on a plain page and in a dialog whose default button is another
 * one. buttonKinds makes the buttons, and stage puts one in a shown window with strong focus,
 * handing back the button and any rival default. Each test then sends keys and counts clicked
 * signals with QSignalSpy. Further tests check that auto-repeated presses count once, that a
 * window shortcut on Return does not take the key from a focused button, and that a dialog's
 * default still answers when no button has the focus.
 */
#include <functional>

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "features/auth/business_type_tile.h"
#include "features/shell/shell_nav_entry.h"
#include "features/session/page_registry.h"
#include "shared/session/page_index.h"
#include "shared/widgets/primary_button.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

using ButtonMaker = std::function<QAbstractButton *(QWidget *parent)>;

// Every kind of button the client's windows hold.
QList<QPair<const char *, ButtonMaker>> buttonKinds()
{
    // Each entry pairs a row name with a maker that takes the parent and builds a fresh button on
    // each call, so every data row gets its own.
    return {
        {"push button",
         [](QWidget *parent) { return new QPushButton(QStringLiteral("Filter Dates"), parent); }},
        {"flat push button without auto-default",
         [](QWidget *parent) {
             auto *button = new QPushButton(QStringLiteral("Yes, Cancel Return"), parent);
             // Without auto-default, a focused push button in a dialog does not become its
             // default, so this row checks that Enter still presses it.
             button->setAutoDefault(false);
             button->setFlat(true);
             return button;
         }},
        {"checkable push button",
         [](QWidget *parent) {
             auto *button = new QPushButton(QStringLiteral("Retail"), parent);
             button->setCheckable(true);
             return button;
         }},
        {"tool button",
         [](QWidget *parent) {
             auto *button = new QToolButton(parent);
             button->setText(QStringLiteral("Remove line"));
             button->setAutoRaise(true);
             return button;
         }},
        {"check box", [](QWidget *parent) { return new QCheckBox(QStringLiteral("Master Fields"), parent); }},
        {"primary button",
         [](QWidget *parent) {
             auto *button = new PrimaryButton(QStringLiteral("Record Payment"), parent);
             // The button is given an empty handler to run when pressed.
             button->setOnPressed([] {});
             return button;
         }},
        {"sidebar entry",
         [](QWidget *parent) { return new ShellNavEntry(4, PageRegistry::at(4).nav, parent); }},
        {"business type tile",
         [](QWidget *parent) {
             return new BusinessTypeTile(QStringLiteral("pharmacy"), QStringLiteral("Pharmacy"),
                                         LineIcon::Medication, parent);
         }},
    };
}

// Where a button stands: on a page of the main window, or in a dialog whose default
// button is another one (as in a question whose default is its safe answer).
enum class Place {
    Page,
    DialogWithOtherDefault,
};

// What stage hands back: the window owns every widget in it, so button and otherDefault dangle
// once window is gone; otherDefault stays null on a page.
struct Stage
{
    std::unique_ptr<QWidget> window;
    QAbstractButton *button = nullptr;
    QPushButton *otherDefault = nullptr;
};

Stage stage(const ButtonMaker &make, Place place)
{
    Stage s;
    if (place == Place::Page) {
        s.window = std::make_unique<QWidget>();
    } else {
        auto dialog = std::make_unique<QDialog>();
        // The rival is made first and set as default, so the dialog would answer Enter with it
        // unless the focused button takes the key.
        s.otherDefault = new QPushButton(QStringLiteral("No"), dialog.get());
        s.otherDefault->setDefault(true);
        s.window = std::move(dialog);
    }
    auto *layout = new QHBoxLayout(s.window.get());
    // The rival goes in the layout only in a dialog.
    if (s.otherDefault)
        layout->addWidget(s.otherDefault);
    s.button = make(s.window.get());
    // Strong focus is set on every kind, whatever policy it starts with, so each one can take the
    // focus the tests give it.
    s.button->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(s.button);
    // Activation may arrive later, so callers still wait with qWaitForWindowActive before they set
    // the focus.
    s.window->show();
    s.window->activateWindow();
    return s;
}

} // namespace

// These declarations let ButtonMaker and Place go in QTest data columns and come back out through
// QFETCH.
Q_DECLARE_METATYPE(ButtonMaker)
Q_DECLARE_METATYPE(Place)

class TestButtonEnterKeys : public QObject
{
    Q_OBJECT

private slots:
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void aHeldEnterPressesOnce();
    void aWindowShortcutDoesNotTakeEnterFromAButton();
    void enterWithoutAFocusedButtonIsTheDialogs();
};

void TestButtonEnterKeys::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<ButtonMaker>("make");
    QTest::addColumn<Place>("place");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Each kind runs in both places with both keys: 8 kinds give 32 rows.
    for (const auto &[name, make] : buttonKinds()) {
        for (Place place : {Place::Page, Place::DialogWithOtherDefault}) {
            const char *where = place == Place::Page ? "page" : "dialog";
            QTest::addRow("%s, %s, Return", name, where)
                << make << place << Qt::Key_Return << Qt::KeyboardModifiers();
            QTest::addRow("%s, %s, keypad Enter", name, where)
                << make << place << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
        }
    }
}

void TestButtonEnterKeys::enterPressesTheFocusedButton()
{
    QFETCH(ButtonMaker, make);
    QFETCH(Place, place);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Stage s = stage(make, place);
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    // Tab is given as the focus reason, as for a clerk reaching the button by Tab.
    s.button->setFocus(Qt::TabFocusReason);
    QVERIFY(s.button->hasFocus());
    QSignalSpy pressed(s.button, &QAbstractButton::clicked);
    std::unique_ptr<QSignalSpy> other;
    if (s.otherDefault)
        other = std::make_unique<QSignalSpy>(s.otherDefault, &QAbstractButton::clicked);

    QTest::keyClick(s.button, key, modifiers);

    // Exactly one click is wanted, neither none nor a second one.
    QCOMPARE(pressed.size(), 1);
    if (other)
        QCOMPARE(other->size(), 0);
    // A dialog's question stays open for the button to answer it, not the default.
    QVERIFY(s.window->isVisible());
}

void TestButtonEnterKeys::aHeldEnterPressesOnce()
{
    Stage s = stage(buttonKinds().first().second, Place::Page);
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    s.button->setFocus(Qt::TabFocusReason);
    QSignalSpy pressed(s.button, &QAbstractButton::clicked);
    // The first press is a plain one; the three after it carry autorepeat true, as a held key
    // sends them.
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(s.button, &first);
    for (int repeat = 0; repeat < 3; ++repeat) {
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QApplication::sendEvent(s.button, &again);
    }
    // Only the first, non-repeated press may click.
    QCOMPARE(pressed.size(), 1);
}

void TestButtonEnterKeys::aWindowShortcutDoesNotTakeEnterFromAButton()
{
    Stage s = stage(buttonKinds().first().second, Place::Page);
    int shortcutUses = 0;
    // The shortcut counts its uses, so the test can show that Return went to the button and not to
    // it.
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Return), s.window.get());
    connect(shortcut, &QShortcut::activated, s.window.get(), [&] { ++shortcutUses; });
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    s.button->setFocus(Qt::TabFocusReason);
    QSignalSpy pressed(s.button, &QAbstractButton::clicked);
    QTest::keyClick(s.button, Qt::Key_Return);
    QCOMPARE(pressed.size(), 1);
    QCOMPARE(shortcutUses, 0);
}

// Where no button has the focus, Enter stays the dialog's: its default answers.
void TestButtonEnterKeys::enterWithoutAFocusedButtonIsTheDialogs()
{
    Stage s = stage(buttonKinds().first().second, Place::DialogWithOtherDefault);
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    QSignalSpy pressed(s.button, &QAbstractButton::clicked);
    QSignalSpy answered(s.otherDefault, &QAbstractButton::clicked);
    // The focus goes to the dialog itself, so no button has it.
    s.window->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(s.window.get(), Qt::Key_Return);
    QCOMPARE(pressed.size(), 0);
    // The dialog's default answers once, and the other button not at all.
    QCOMPARE(answered.size(), 1);
}

TESSARO_TEST(TestButtonEnterKeys)
#include "tst_button_enter_keys.moc"
