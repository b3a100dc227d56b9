/*
 * Tests the sign-in screen against a fake HTTP server, with the screen shown at window size. The
 * form's card is drawn through the screen's stage and is not a child widget of the screen. For
 * that reason the fixture's helpers look the fields, the button and the error box up under the
 * card. The tests cover control names and accessible names, which keys submit the form, and the
 * request body that is sent. They also cover how each kind of failed reply becomes the shown
 * message, a failure of the local database after the server accepted, and going to registration
 * and coming back.
 */
#include <QApplication>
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
#include "core/storage/local_db.h"
#include "core/storage/sql.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The login endpoint that every reply and every request check below uses.
const QString loginPath = QStringLiteral("/api/v1/auth/login");

// The sign-in screen as the user meets it, on a client pointed at the fake server.
struct LoginParts : ServedFixture
{
    // Built from the base fixture's environment, which already exists here because base members
    // are constructed before derived ones.
    LoginScreen screen{env.container()};

    LoginParts()
    {
        screen.resize(1280, 800);
        screen.show();
    }

    QLineEdit *email()
    {
        return screen.stage()->card()->findChild<QLineEdit *>(QStringLiteral("loginEmail"));
    }
    QLineEdit *password()
    {
        return screen.stage()->card()->findChild<QLineEdit *>(QStringLiteral("loginPassword"));
    }
    PrimaryButton *button()
    {
        return screen.stage()->card()->findChild<PrimaryButton *>(QStringLiteral("loginButton"));
    }
    QWidget *errorBox() { return screen.stage()->card()->findChild<QWidget *>(QStringLiteral("loginError")); }

    // Fills in both fields and clicks the button without waiting; callers wait for the outcome
    // themselves.
    void signIn(const QString &emailText, const QString &passwordText)
    {
        email()->setText(emailText);
        password()->setText(passwordText);
        button()->click();
    }
};
using LoginFixture = Served<LoginParts>;

} // namespace

class TestLoginScreen : public QObject
{
    Q_OBJECT

private slots:
    void showsTheFormWithNamedControls();
    void enterDoesNotSignIn();
    void opensWithTheKeysInTheEmailField();
    void enterOnTheButtonSignsIn_data();
    void enterOnTheButtonSignsIn();
    void sendsTrimmedEmailAndPasswordAsTyped();
    void emptyFieldsAreSentToo();
    void failureShowsServerMessageOrDefault_data();
    void failureShowsServerMessageOrDefault();
    void newAttemptHidesTheOldError();
    void localDatabaseFailureIsNotBlamedOnTheCredentials();
    void registerLinkOpensRegistrationAndComesBack();
};

void TestLoginScreen::showsTheFormWithNamedControls()
{
    LoginFixture f;
    QVERIFY(f.email() && f.password() && f.button() && f.errorBox());
    QCOMPARE(f.email()->accessibleName(), QStringLiteral("Email Address"));
    QCOMPARE(f.password()->accessibleName(), QStringLiteral("Password"));
    QCOMPARE(f.password()->echoMode(), QLineEdit::Password);
    QCOMPARE(f.button()->label(), QStringLiteral("Access Morvane Zevo"));
    QVERIFY(f.button()->isEnabled());
    QVERIFY(!f.errorBox()->isVisibleTo(&f.screen));
    // The card is drawn through the stage and is no child of the screen: both are checked.
    const QList<QWidget *> controls =
        f.screen.findChildren<QWidget *>() + f.screen.stage()->card()->findChildren<QWidget *>();
    QVERIFY(controls.contains(f.email()));
    // Every line edit and button in either tree must have an object name and an accessible name; a
    // failure names the class, or the control that has no accessible name.
    for (QWidget *control : controls) {
        if (qobject_cast<QLineEdit *>(control) || qobject_cast<QAbstractButton *>(control)) {
            QVERIFY2(!control->objectName().isEmpty(), qPrintable(control->metaObject()->className()));
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
    }
}

void TestLoginScreen::enterDoesNotSignIn()
{
    LoginFixture f;
    // setReply answers any number of requests, so any sign-in that a key press starts would show
    // up in the request log.
    f.server.setReply("POST", loginPath, FakeReply::json(401, QJsonObject{{"message", "no"}}));
    f.email()->setText(QStringLiteral("clerk@example.com"));
    f.password()->setText(QStringLiteral("secret-1"));
    f.email()->setFocus();
    // Return in the e-mail field, and Enter and Return in the password field, must all leave the
    // form unsent.
    QTest::keyClick(f.email(), Qt::Key_Return);
    QTest::keyClick(f.password(), Qt::Key_Enter);
    QTest::keyClick(f.password(), Qt::Key_Return);
    // Waits until replies settle before the emptiness check, so that a late request would still be
    // counted.
    QVERIFY(waitUntilRepliesSettled(f.server, f.env.container()));
    QVERIFY(f.server.requestsTo("POST", loginPath).isEmpty());
    QVERIFY(!f.screen.isLoading());
}

// The clerk types at once, without a click: the keys reach the e-mail field through the
// stage that draws the card.
void TestLoginScreen::opensWithTheKeysInTheEmailField()
{
    LoginFixture f;
    f.screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.screen));
    // Focus lands in the e-mail field without any click.
    QVERIFY(waitUntil([&] { return f.email()->hasFocus(); }));
    // Typed as the window system sends keys: to the view that draws the card.
    QTest::keyClicks(f.screen.stage(), QStringLiteral("clerk@example.com"));
    QCOMPARE(f.email()->text(), QStringLiteral("clerk@example.com"));
}

void TestLoginScreen::enterOnTheButtonSignsIn_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("Enter") << Qt::Key_Enter;
}

void TestLoginScreen::enterOnTheButtonSignsIn()
{
    QFETCH(Qt::Key, key);
    LoginFixture f;
    f.server.setReply("POST", loginPath, FakeReply::json(401, QJsonObject{{"message", "no"}}));
    f.email()->setText(QStringLiteral("clerk@example.com"));
    f.password()->setText(QStringLiteral("secret-1"));
    // With the button focused, Return or Enter pressed on it does submit, in contrast to pressing
    // them in a field.
    f.button()->setFocus();
    QTest::keyClick(f.button(), key);
    QVERIFY(f.server.waitForRequests(1));
    QCOMPARE(f.server.requestsTo("POST", loginPath).size(), 1);
    // The 401 reply's message "no" is shown as the error.
    QVERIFY(waitUntil([&] { return f.screen.errorMessage() == QStringLiteral("no"); }));
}

void TestLoginScreen::sendsTrimmedEmailAndPasswordAsTyped()
{
    LoginFixture f;
    AuthSession session = TestEnvironment::sampleSession();
    f.server.enqueue("POST", loginPath, FakeReply::json(200, TestEnvironment::signInReply(session)));
    // Spaces and a tab around the e-mail are trimmed, while the password is sent exactly as typed,
    // spaces included.
    f.signIn(QStringLiteral("  clerk@example.com \t"), QStringLiteral(" pass word "));
    QVERIFY(f.screen.isLoading());
    QVERIFY(!f.button()->isEnabled());
    QVERIFY(waitUntil([&] { return f.env.container().read(authStateProvider).state().isLoggedIn(); }));

    const auto sent = f.server.requestsTo("POST", loginPath);
    QCOMPARE(sent.size(), 1);
    const QJsonObject body = sent.first().json().toObject();
    QCOMPARE(body.value("email").toString(), QStringLiteral("clerk@example.com"));
    QCOMPARE(body.value("password").toString(), QStringLiteral(" pass word "));
    // tenantId is sent as a present key whose value is null.
    QVERIFY(body.contains("tenantId") && body.value("tenantId").isNull());
    QVERIFY(waitUntil([&] { return !f.screen.isLoading(); }));
    QVERIFY(!f.screen.errorMessage());
}

void TestLoginScreen::emptyFieldsAreSentToo()
{
    LoginFixture f;
    f.server.enqueue("POST", loginPath, FakeReply::json(400, QJsonObject{{"message", "Email is required"}}));
    f.signIn(QString(), QString());
    QVERIFY(waitUntil([&] { return f.screen.errorMessage().has_value(); }));
    const QJsonObject body = f.server.requestsTo("POST", loginPath).first().json().toObject();
    // toString returns the default "x" when the value is missing or not a string, so comparing
    // against an empty string proves that an empty string was sent.
    QCOMPARE(body.value("email").toString(QStringLiteral("x")), QString());
    QCOMPARE(body.value("password").toString(QStringLiteral("x")), QString());
    QCOMPARE(*f.screen.errorMessage(), QStringLiteral("Email is required"));
}

void TestLoginScreen::failureShowsServerMessageOrDefault_data()
{
    // Only for kind 1 are the status and body columns left unused.
    QTest::addColumn<int>("kind"); // 0 reply, 1 no connection
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    const QString fallback = LoginScreen::defaultErrorText();
    QTest::newRow("server message") << 0 << 401 << QByteArray(R"({"message":"Invalid email or password"})")
                                    << QStringLiteral("Invalid email or password");
    QTest::newRow("no message") << 0 << 500 << QByteArray(R"({"error":"boom"})") << fallback;
    QTest::newRow("null message") << 0 << 401 << QByteArray(R"({"message":null})") << fallback;
    // A non-string message is shown as text: 42 becomes "42", and a list becomes its compact JSON.
    QTest::newRow("number message") << 0 << 429 << QByteArray(R"({"message":42})") << QStringLiteral("42");
    QTest::newRow("list message") << 0 << 400 << QByteArray(R"({"message":["email must be an email"]})")
                                  << QStringLiteral(R"(["email must be an email"])");
    QTest::newRow("text reply") << 0 << 502 << QByteArray("Bad gateway") << fallback;
    // A 200 reply whose access token is a number counts as a failure and shows the fallback text.
    QTest::newRow("malformed success") << 0 << 200 << QByteArray(R"({"data":{"accessToken":5}})") << fallback;
    QTest::newRow("no connection") << 1 << 0 << QByteArray() << fallback;
}

void TestLoginScreen::failureShowsServerMessageOrDefault()
{
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    LoginFixture f;
    if (kind == 1) {
        // Every attempt of the connection is dropped (the network layer retries once).
        f.server.setReply("POST", loginPath, FakeReply::drop());
    } else {
        FakeReply reply = FakeReply::text(status, body);
        // Only bodies that start with a brace are labelled as JSON, so "Bad gateway" goes out as
        // plain text.
        if (body.startsWith('{'))
            reply.contentType = "application/json";
        f.server.enqueue("POST", loginPath, reply);
    }
    f.signIn(QStringLiteral("clerk@example.com"), QStringLiteral("wrong"));
    QVERIFY(waitUntil([&] { return !f.screen.isLoading(); }));
    QCOMPARE(f.screen.errorMessage().value_or(QString()), shown);
    QVERIFY(f.errorBox()->isVisibleTo(&f.screen));
    // The form keeps its text and can be sent again.
    QCOMPARE(f.email()->text(), QStringLiteral("clerk@example.com"));
    QCOMPARE(f.password()->text(), QStringLiteral("wrong"));
    QVERIFY(f.button()->isEnabled());
    QVERIFY(!f.env.container().read(authStateProvider).state().isLoggedIn());
}

// The server said yes, and this computer's database could not keep the session: the
// clerk is told so, never that the credentials were wrong.
void TestLoginScreen::localDatabaseFailureIsNotBlamedOnTheCredentials()
{
    LoginFixture f;
    f.server.setReply("POST", loginPath,
                      FakeReply::json(200, TestEnvironment::signInReply(TestEnvironment::sampleSession())));
    // Dropping the session table lets the server accept the sign-in while storing the session on
    // this computer fails.
    await(f.env.db().run([](QSqlDatabase &db) { sql::exec(db, QStringLiteral("DROP TABLE session")); }));
    f.signIn(QStringLiteral("clerk@example.com"), QStringLiteral("right"));
    QVERIFY(waitUntil([&] { return !f.screen.isLoading(); }));
    const QString shown = f.screen.errorMessage().value_or(QString());
    QVERIFY2(
        shown.startsWith("Signed in at the server, but this computer's local database could not keep the "
                         "session: "),
        qPrintable(shown));
    QVERIFY2(shown.contains("session"), qPrintable(shown));
    QVERIFY(f.errorBox()->isVisibleTo(&f.screen));
}

void TestLoginScreen::newAttemptHidesTheOldError()
{
    LoginFixture f;
    f.server.enqueue("POST", loginPath, FakeReply::json(401, QJsonObject{{"message", "First refusal"}}));
    f.server.enqueue("POST", loginPath,
                     FakeReply::json(401, QJsonObject{{"message", "Second refusal"}}).after(300));
    f.signIn(QStringLiteral("a@b.c"), QStringLiteral("1"));
    QVERIFY(waitUntil([&] { return f.screen.errorMessage() == QStringLiteral("First refusal"); }));

    // The second attempt reuses the text that is still in the fields.
    f.button()->click();
    // At once: the old error is gone and the button shows its progress circle.
    QVERIFY(!f.screen.errorMessage());
    QVERIFY(!f.errorBox()->isVisibleTo(&f.screen));
    QVERIFY(f.button()->isLoading());
    QVERIFY(!f.button()->isEnabled());
    QVERIFY(waitUntil([&] { return !f.screen.isLoading(); }));
    QCOMPARE(f.screen.errorMessage().value_or(QString()), QStringLiteral("Second refusal"));
    // Both attempts reached the server, one request each.
    QCOMPARE(f.server.requestsTo("POST", loginPath).size(), 2);
}

void TestLoginScreen::registerLinkOpensRegistrationAndComesBack()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    // The fixture holds the navigator so that it lives for the whole test.
    auto &navigator = fixture.hold<Navigator>();
    auto *login = new LoginScreen(env.container());
    navigator.setHome(login);
    navigator.resize(1280, 800);
    navigator.show();
    login->stage()
        ->card()
        ->findChild<QLineEdit *>(QStringLiteral("loginEmail"))
        ->setText(QStringLiteral("kept@example.com"));

    // The register link puts a registration screen on top of the navigator and makes it current.
    login->stage()->card()->findChild<QPushButton *>(QStringLiteral("registerLink"))->click();
    auto *page = qobject_cast<RegisterScreen *>(navigator.top());
    QVERIFY(page);
    QCOMPARE(navigator.currentWidget(), page);

    // The login link returns to the very same login screen, which is why the e-mail typed before
    // is still there.
    page->stage()->card()->findChild<QPushButton *>(QStringLiteral("loginLink"))->click();
    QCOMPARE(navigator.top(), login);
    QCOMPARE(navigator.currentWidget(), login);
    QCOMPARE(login->stage()->card()->findChild<QLineEdit *>(QStringLiteral("loginEmail"))->text(),
             QStringLiteral("kept@example.com"));
    // Moving between the screens sends nothing to the server.
    QVERIFY(server.requests().isEmpty());
}

TESSARO_TEST(TestLoginScreen)
#include "tst_login_screen.moc"
