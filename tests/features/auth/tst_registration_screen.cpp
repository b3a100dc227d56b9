/*
 * Tests the registration page of the sign-in flow through its real widgets, against a fake HTTP
 * server. Each test builds a fixture that shows a Navigator with a LoginScreen as home and clicks
 * "registerLink" so a RegisterScreen is pushed on top. Helpers find the form's fields and button
 * by object name on the page's card. Tests fill the form, click or send keys to the stage, and
 * then check the page's error and loading state, the navigator's stack, the bodies the server
 * recorded and the auth state in the container.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QScrollBar>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "features/auth/auth_state_notifier.h"
#include "features/auth/login_screen.h"
#include "features/auth/register_screen.h"
#include "features/auth/sign_in_card.h"
#include "features/auth/sign_in_stage.h"
#include "shared/widgets/navigator.h"
#include "shared/widgets/primary_button.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The endpoint each test primes with enqueue and then looks up with requestsTo; both must use the
// same method and path to match.
const QString registerPath = QStringLiteral("/api/v1/auth/register");

// The registration page pushed over the sign-in screen, as "Register business" opens it.
struct RegisterParts : ServedFixture
{
    Navigator navigator;
    LoginScreen *login;
    // A QPointer so tests can see the page deleted once the navigator drops it: it turns null,
    // which the waitUntil checks poll for.
    QPointer<RegisterScreen> page;

    // The order matters: the login screen is made on the environment's container, set as home, and
    // shown before the click. The page is then taken from navigator.top(); qobject_cast leaves it
    // null if the click pushed anything but a RegisterScreen, which localChecksInOrder checks
    // first.
    RegisterParts()
    {
        login = new LoginScreen(env.container());
        navigator.setHome(login);
        navigator.resize(1280, 800);
        navigator.show();
        login->stage()->card()->findChild<QPushButton *>(QStringLiteral("registerLink"))->click();
        page = qobject_cast<RegisterScreen *>(navigator.top());
    }

    // Looks the field up by object name among the card's children, so a renamed field makes this
    // return null.
    QLineEdit *field(const char *name)
    {
        return page->stage()->card()->findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    PrimaryButton *button()
    {
        return page->stage()->card()->findChild<PrimaryButton *>(QStringLiteral("registerButton"));
    }

    // Sets the five fields directly with setText, with no key events, in the order company, full
    // name, email, password, confirmation.
    void fill(const QString &company, const QString &fullName, const QString &email, const QString &password,
              const QString &confirmation)
    {
        field("registerCompany")->setText(company);
        field("registerFullName")->setText(fullName);
        field("registerEmail")->setText(email);
        field("registerPassword")->setText(password);
        field("registerConfirmPassword")->setText(confirmation);
    }

    // Passes every local check: no field is blank, and the 11-character password is at least 8 and
    // equals its confirmation. The failure test later expects the company text to still read "Asha
    // Medicals".
    void fillValid() { fill("Asha Medicals", "Asha Rao", "asha@example.com", "long-enough", "long-enough"); }
};
using RegisterFixture = Served<RegisterParts>;

// The sample session with terms not accepted; successClosesEveryPage expects that flag to reach
// the auth state unchanged from the reply.
AuthSession newUser()
{
    AuthSession session = TestEnvironment::sampleSession();
    session.termsAccepted = false;
    return session;
}

} // namespace

class TestRegistrationScreen : public QObject
{
    Q_OBJECT

private slots:
    void localChecksInOrder_data();
    void localChecksInOrder();
    void sendsTrimmedNamesAndPasswordAsTyped();
    void sendsTheChosenBusinessType_data();
    void sendsTheChosenBusinessType();
    void successClosesEveryPage();
    void failureShowsServerMessageOrPrefixedError_data();
    void failureShowsServerMessageOrPrefixedError();
    void enterDoesNotRegister();
    void closedDuringTheRequestIsLeftAlone();
    void tabScrollsEachControlIntoView();
    void escWithNothingTypedGoesBack();
    void escAfterTypingAsksFirst_data();
    void escAfterTypingAsksFirst();
};

// Each row gives the form and the first error expected, which shows the order of checks: required,
// then length, then match. Blanks count as empty ("   ", " \t"). "1234567" with confirmation "x"
// fails on length, not match, so length comes first. "12345678 " mismatches, so the confirmation
// is compared untrimmed.
void TestRegistrationScreen::localChecksInOrder_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("error");
    const QString required = QStringLiteral("All fields are required.");
    const QString tooShort = QStringLiteral("Password must be at least 8 characters.");
    const QString mismatch = QStringLiteral("Passwords do not match.");
    QTest::newRow("company of blanks") << "   "
                                       << "Asha"
                                       << "a@b.c"
                                       << "12345678"
                                       << "12345678" << required;
    QTest::newRow("no full name") << "Shop"
                                  << ""
                                  << "a@b.c"
                                  << "12345678"
                                  << "12345678" << required;
    QTest::newRow("email of blanks") << "Shop"
                                     << "Asha"
                                     << " \t"
                                     << "12345678"
                                     << "12345678" << required;
    QTest::newRow("no password") << "Shop"
                                 << "Asha"
                                 << "a@b.c"
                                 << ""
                                 << "" << required;
    QTest::newRow("all empty") << ""
                               << ""
                               << ""
                               << ""
                               << "" << required;
    QTest::newRow("seven characters, other confirmation") << "Shop"
                                                          << "Asha"
                                                          << "a@b.c"
                                                          << "1234567"
                                                          << "x" << tooShort;
    QTest::newRow("confirmation with trailing blank") << "Shop"
                                                      << "Asha"
                                                      << "a@b.c"
                                                      << "12345678"
                                                      << "12345678 " << mismatch;
    QTest::newRow("no confirmation") << "Shop"
                                     << "Asha"
                                     << "a@b.c"
                                     << "12345678"
                                     << "" << mismatch;
}

// A local failure must show its message, leave the page idle with the button enabled, and send
// nothing.
void TestRegistrationScreen::localChecksInOrder()
{
    QFETCH(QString, company);
    QFETCH(QString, fullName);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, error);
    // Built per row, so every row starts with a fresh window and a fresh server.
    RegisterFixture f;
    QVERIFY(f.page);
    f.fill(company, fullName, email, password, confirmation);
    f.button()->click();
    QCOMPARE(f.page->errorMessage().value_or(QString()), error);
    QVERIFY(!f.page->isLoading());
    QVERIFY(f.button()->isEnabled());
    // Waits for any reply under way to settle, so an empty request list is not just a request
    // still in flight.
    QVERIFY(waitUntilRepliesSettled(f.server, f.env.container()));
    QVERIFY(f.server.requests().isEmpty());
}

// Names and email are sent trimmed; the password is sent exactly as typed, here eight spaces,
// which pass the 8-character check. With no tile chosen the business type is "pharmacy".
void TestRegistrationScreen::sendsTrimmedNamesAndPasswordAsTyped()
{
    RegisterFixture f;
    f.server.enqueue("POST", registerPath, FakeReply::json(200, TestEnvironment::signInReply(newUser())));
    // Eight blanks are a password like any other.
    f.fill("  Asha Medicals ", "\tAsha Rao ", " asha@example.com  ", "        ", "        ");
    f.button()->click();
    // Polls until the POST is recorded, then reads the first recorded body as a JSON object.
    QVERIFY(waitUntil([&] { return !f.server.requestsTo("POST", registerPath).isEmpty(); }));
    const QJsonObject body = f.server.requestsTo("POST", registerPath).first().json().toObject();
    QCOMPARE(body.value("companyName").toString(), QStringLiteral("Asha Medicals"));
    QCOMPARE(body.value("fullName").toString(), QStringLiteral("Asha Rao"));
    QCOMPARE(body.value("email").toString(), QStringLiteral("asha@example.com"));
    QCOMPARE(body.value("password").toString(), QStringLiteral("        "));
    QCOMPARE(body.value("businessType").toString(), QStringLiteral("pharmacy"));
}

// The tile's object name to click (empty for none) and the business type expected in the body.
void TestRegistrationScreen::sendsTheChosenBusinessType_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("sent");
    QTest::newRow("untouched") << QString() << "pharmacy";
    QTest::newRow("distributor") << "businessType_distributor"
                                 << "distributor";
    QTest::newRow("both") << "businessType_both"
                          << "both";
    QTest::newRow("back to pharmacy") << "businessType_pharmacy"
                                      << "pharmacy";
}

void TestRegistrationScreen::sendsTheChosenBusinessType()
{
    QFETCH(QString, tile);
    QFETCH(QString, sent);
    RegisterFixture f;
    f.server.enqueue("POST", registerPath, FakeReply::json(200, TestEnvironment::signInReply(newUser())));
    // Clicks "both" before the row's tile, so the chosen tile is always a change of selection. For
    // "back to pharmacy" this shows pharmacy is sent after another choice, not only by default.
    if (!tile.isEmpty()) {
        f.page->stage()->card()->findChild<QAbstractButton *>(QStringLiteral("businessType_both"))->click();
        f.page->stage()->card()->findChild<QAbstractButton *>(tile)->click();
    }
    // Checked on the page's getter before sending, then again in the request body.
    QCOMPARE(f.page->businessType(), sent);
    f.fillValid();
    f.button()->click();
    QVERIFY(waitUntil([&] { return !f.server.requestsTo("POST", registerPath).isEmpty(); }));
    QCOMPARE(
        f.server.requestsTo("POST", registerPath).first().json().toObject().value("businessType").toString(),
        sent);
}

// On success the navigator drops to its home page, the register page is deleted, and the auth
// state holds a logged-in session whose termsAccepted is still false.
void TestRegistrationScreen::successClosesEveryPage()
{
    RegisterFixture f;
    f.server.enqueue("POST", registerPath, FakeReply::json(200, TestEnvironment::signInReply(newUser())));
    f.fillValid();
    f.button()->click();
    QVERIFY(waitUntil([&] { return f.navigator.count() == 1; }));
    QCOMPARE(f.navigator.top(), f.navigator.home());
    QVERIFY(waitUntil([&] { return f.page.isNull(); }));
    const AuthSession &session = f.env.container().read(authStateProvider).state();
    QVERIFY(session.isLoggedIn());
    QVERIFY(!session.termsAccepted);
}

// Status, body and the expected start of the message. A 409 with "message" shows it exactly. A 500
// without one, and a 200 whose body does not hold a sign-in reply, both show "Registration failed:
// " followed by some detail.
void TestRegistrationScreen::failureShowsServerMessageOrPrefixedError_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shownStart");
    QTest::newRow("server message") << 409 << QByteArray(R"({"message":"Email already registered"})")
                                    << QStringLiteral("Email already registered");
    QTest::newRow("no message") << 500 << QByteArray(R"({"ok":false})")
                                << QStringLiteral("Registration failed: ");
    QTest::newRow("malformed success")
        << 200 << QByteArray(R"({"data":[]})") << QStringLiteral("Registration failed: ");
}

void TestRegistrationScreen::failureShowsServerMessageOrPrefixedError()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shownStart);
    RegisterFixture f;
    // Built as text with a JSON content type, so each row's raw bytes are served unchanged
    // whatever the status.
    FakeReply reply = FakeReply::text(status, body);
    reply.contentType = "application/json";
    f.server.enqueue("POST", registerPath, reply);
    f.fillValid();
    f.button()->click();
    // Waits for loading to end rather than for the request, since the outcome checked is the
    // message.
    QVERIFY(waitUntil([&] { return !f.page->isLoading(); }));
    const QString shown = f.page->errorMessage().value_or(QString());
    QVERIFY2(shown.startsWith(shownStart), qPrintable(shown));
    // Prefixed rows must carry more text after the prefix; server-message rows must match exactly.
    if (shownStart.endsWith(QLatin1String(": ")))
        QVERIFY(shown.size() > shownStart.size());
    else
        QCOMPARE(shown, shownStart);
    // The page stays with the form as typed.
    QCOMPARE(f.navigator.top(), f.page.data());
    QCOMPARE(f.field("registerCompany")->text(), QStringLiteral("Asha Medicals"));
    QVERIFY(f.button()->isEnabled());
}

// Return pressed in each of the five fields of a valid form sends no request and sets no error;
// only the button registers.
void TestRegistrationScreen::enterDoesNotRegister()
{
    RegisterFixture f;
    f.fillValid();
    for (const char *name : {"registerCompany", "registerFullName", "registerEmail", "registerPassword",
                             "registerConfirmPassword"})
        QTest::keyClick(f.field(name), Qt::Key_Return);
    QVERIFY(waitUntilRepliesSettled(f.server, f.env.container()));
    QVERIFY(f.server.requests().isEmpty());
    QVERIFY(!f.page->errorMessage());
}

// The reply is delayed 300 ms, so the page is still loading when "loginLink" takes the user back.
// The page is deleted, yet the late success still signs in, and the navigator keeps only its home
// page.
void TestRegistrationScreen::closedDuringTheRequestIsLeftAlone()
{
    RegisterFixture f;
    f.server.enqueue("POST", registerPath,
                     FakeReply::json(200, TestEnvironment::signInReply(newUser())).after(300));
    f.fillValid();
    f.button()->click();
    // Checked at once after the click, well before the delayed reply can arrive.
    QVERIFY(f.page->isLoading());
    f.page->stage()->card()->findChild<QPushButton *>(QStringLiteral("loginLink"))->click();
    QCOMPARE(f.navigator.top(), f.login);
    QVERIFY(waitUntil([&] { return f.page.isNull(); }));
    // The registration still signs the new user in; the root reacts to that.
    QVERIFY(waitUntil([&] { return f.env.container().read(authStateProvider).state().isLoggedIn(); }));
    QCOMPARE(f.navigator.count(), 1);
}

// The card is taller than a 768-pixel window: every control Tab reaches is drawn wholly
// on the screen, down to the last link.
void TestRegistrationScreen::tabScrollsEachControlIntoView()
{
    RegisterFixture f;
    // Resized after construction to a 768-pixel-high window; the next check requires the stage to
    // be scrollable, or the test would prove nothing.
    f.navigator.resize(1366, 768);
    f.navigator.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.navigator));
    SignInStage *stage = f.page->stage();
    QVERIFY(stage->verticalScrollBar()->maximum() > 0);
    f.field("registerCompany")->setFocus();
    QVERIFY(waitUntil([&] { return f.field("registerCompany")->hasFocus(); }));
    QStringList reached;
    // Stops at "loginLink" or after 20 Tabs, so a focus chain that never reaches the link ends the
    // loop instead of running forever.
    while (!reached.contains(QStringLiteral("loginLink")) && reached.size() < 20) {
        // Sent as the window system sends keys: to the view that draws the card.
        QTest::keyClick(stage, Qt::Key_Tab);
        // The application's focus stays on the stage; the card knows its own.
        QWidget *control = stage->card()->focusWidget();
        QVERIFY(control && stage->card()->isAncestorOf(control));
        reached << control->objectName();
        // The control's rectangle in card coordinates has its corners converted by
        // cardPointOnScreen and must lie wholly inside the viewport. On failure, the message lists
        // the controls reached so far.
        const QRectF inCard(control->mapTo(stage->card(), QPoint(0, 0)), control->size());
        const QRectF onScreen(stage->cardPointOnScreen(inCard.topLeft()),
                              stage->cardPointOnScreen(inCard.bottomRight()));
        QVERIFY2(QRectF(stage->viewport()->rect()).contains(onScreen),
                 qPrintable(reached.join(QLatin1Char(' '))));
    }
    // Both the submit button and the final link must have been reached by Tab.
    QVERIFY(reached.contains(QStringLiteral("registerButton")));
    QVERIFY(reached.contains(QStringLiteral("loginLink")));
}

// With nothing typed, Esc pops the page at once and no dialog named "leaveRegistrationDialog"
// appears under the navigator.
void TestRegistrationScreen::escWithNothingTypedGoesBack()
{
    RegisterFixture f;
    f.navigator.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.navigator));
    f.field("registerEmail")->setFocus();
    // Sent to the stage, as in the Tab test, not to the focused field.
    QTest::keyClick(f.page->stage(), Qt::Key_Escape);
    QCOMPARE(f.navigator.top(), f.login);
    QVERIFY(waitUntil([&] { return f.page.isNull(); }));
    QVERIFY(!f.navigator.findChild<QDialog *>(QStringLiteral("leaveRegistrationDialog")));
}

void TestRegistrationScreen::escAfterTypingAsksFirst_data()
{
    // A key sent to the question, or none when its "Leave" is pressed.
    QTest::addColumn<std::optional<Qt::Key>>("answerKey");
    QTest::addColumn<bool>("left");
    // The question opens on staying: a second Esc or a quick Enter keeps the form.
    QTest::newRow("Esc again stays") << std::optional(Qt::Key_Escape) << false;
    QTest::newRow("Enter stays") << std::optional(Qt::Key_Return) << false;
    QTest::newRow("Leave") << std::optional<Qt::Key>() << true;
}

// Text typed through the stage makes Esc ask first. The wait ends either when the question is
// visible or when the page is gone, so a page dropped without asking fails on the next check
// instead of timing out.
void TestRegistrationScreen::escAfterTypingAsksFirst()
{
    QFETCH(std::optional<Qt::Key>, answerKey);
    QFETCH(bool, left);
    RegisterFixture f;
    f.navigator.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.navigator));
    f.field("registerEmail")->setFocus();
    QTest::keyClicks(f.page->stage(), QStringLiteral("asha@example.com"));
    QCOMPARE(f.field("registerEmail")->text(), QStringLiteral("asha@example.com"));
    QTest::keyClick(f.page->stage(), Qt::Key_Escape);
    QDialog *question = nullptr;
    QVERIFY(waitUntil([&] {
        if (!f.page)
            return true;
        question = f.page->findChild<QDialog *>(QStringLiteral("leaveRegistrationDialog"));
        return question && question->isVisible();
    }));
    QVERIFY2(f.page, "Esc threw the typed form away without asking");
    QCOMPARE(f.navigator.top(), f.page.data());
    // The dialog may be deleted once answered, so it is held by a QPointer and the wait accepts
    // either deleted or hidden.
    QPointer<QDialog> asked(question);
    if (answerKey)
        QTest::keyClick(question->focusWidget() ? question->focusWidget() : question, *answerKey);
    else
        question->findChild<QPushButton *>(QStringLiteral("leaveRegistrationButton"))->click();
    QVERIFY(waitUntil([&] { return asked.isNull() || !asked->isVisible(); }));
    if (left) {
        QVERIFY(waitUntil([&] { return f.page.isNull(); }));
        QCOMPARE(f.navigator.top(), f.login);
        return;
    }
    // Staying keeps the page on top with the typed email intact.
    QCOMPARE(f.navigator.top(), f.page.data());
    QCOMPARE(f.field("registerEmail")->text(), QStringLiteral("asha@example.com"));
}

TESSARO_TEST(TestRegistrationScreen)
#include "tst_registration_screen.moc"
