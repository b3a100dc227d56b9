/*
 * Tests the terms-acceptance screen that a signed-in user sees before the terms are accepted, with
 * the screen talking to a fake HTTP server. Each test builds a fixture that signs in a sample
 * session with the terms flag cleared, drops the requests recorded so far, and only then shows the
 * screen. The tests tick the box, press the buttons and queue replies for the accept endpoint.
 * They then read the shared auth state from the container to see whether the session was marked as
 * accepted, was left alone or was cleared.
 */
#include <QCheckBox>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "features/auth/auth_state_notifier.h"
#include "features/auth/eula_screen.h"
#include "shared/widgets/primary_button.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Every queued reply and every request lookup in these tests goes through this one path.
const QString acceptPath = QStringLiteral("/api/v1/auth/accept-terms");

// A signed-in user who has not accepted the terms yet, in front of the terms screen.
struct EulaParts : ServedFixture
{
    // Held by pointer so the screen is built only after the session is signed in, in the
    // constructor body.
    std::unique_ptr<EulaScreen> screen;

    EulaParts()
    {
        AuthSession session = TestEnvironment::sampleSession();
        // Cleared so there is something to accept; the tests then check that it turns true only
        // after a successful reply.
        session.termsAccepted = false;
        env.signIn(session);
        // Forgets the requests made while signing in, so the decline test can demand a completely
        // empty request log.
        server.clearRequests();
        screen = std::make_unique<EulaScreen>(env.container());
        screen->resize(1280, 800);
        screen->show();
    }

    // Each helper looks its control up by object name on every call; a renamed control makes the
    // helper return null.
    QCheckBox *box() { return screen->findChild<QCheckBox *>(QStringLiteral("eulaAcceptBox")); }
    PrimaryButton *accept() { return screen->findChild<PrimaryButton *>(QStringLiteral("eulaAcceptButton")); }
    QPushButton *decline() { return screen->findChild<QPushButton *>(QStringLiteral("eulaDeclineButton")); }
    QLabel *error() { return screen->findChild<QLabel *>(QStringLiteral("eulaError")); }
    // Reads the live auth state from the container, so each call sees changes that happened after
    // the fixture was built.
    const AuthSession &session() { return env.container().read(authStateProvider).state(); }
};
using EulaFixture = Served<EulaParts>;

} // namespace

class TestEulaScreen : public QObject
{
    Q_OBJECT

private slots:
    void showsTheAgreement();
    void acceptButtonFollowsTheTick();
    void acceptingMarksTheSession();
    void failureKeepsTheTickAndShowsTheText();
    void secondPressClearsTheError();
    void declineSignsOutWithoutTheServer();
};

void TestEulaScreen::showsTheAgreement()
{
    EulaFixture f;
    auto *text = f.screen->findChild<QPlainTextEdit *>(QStringLiteral("eulaText"));
    QVERIFY(text);
    const QString agreement = text->toPlainText();
    QVERIFY(agreement.startsWith(QStringLiteral("END-USER LICENSE AGREEMENT (EULA)")));
    // A length over ten thousand characters, together with the headings below, shows that the full
    // agreement is loaded.
    QVERIFY(agreement.size() > 10000);
    for (const QString &heading :
         {QStringLiteral("1. Ownership of intellectual property:"), QStringLiteral("4. Restrictions on use:"),
          QStringLiteral("(f) "), QStringLiteral("12. Disputes:"), QStringLiteral("13. Advertisement:"),
          QStringLiteral("\n\n14. ")})
        QVERIFY2(agreement.contains(heading), qPrintable(heading));
    // Section 13 must come before section 14, and section 14 must start after a blank line.
    QVERIFY(agreement.indexOf(QStringLiteral("13. Advertisement:"))
            < agreement.indexOf(QStringLiteral("\n\n14. ")));
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(text->isReadOnly());
    QCOMPARE(
        f.box()->text(),
        QStringLiteral("I accept and agree to all terms and conditions of this End-User License Agreement."));
    QVERIFY(!f.box()->isChecked());
    QVERIFY(!f.error()->isVisibleTo(f.screen.get()));
}

void TestEulaScreen::acceptButtonFollowsTheTick()
{
    EulaFixture f;
    QVERIFY(!f.accept()->isEnabled());
    // Each click toggles the tick, and the accept button follows it both ways; decline stays
    // enabled throughout.
    f.box()->click();
    QVERIFY(f.accept()->isEnabled());
    f.box()->click();
    QVERIFY(!f.accept()->isEnabled());
    QVERIFY(f.decline()->isEnabled());
}

void TestEulaScreen::acceptingMarksTheSession()
{
    EulaFixture f;
    f.server.enqueue("POST", acceptPath, FakeReply::json(200, QJsonObject{{"success", true}}));
    f.box()->click();
    f.accept()->click();
    // Loading already holds right after the click, before the queued reply arrives.
    QVERIFY(f.screen->isLoading());
    QVERIFY(!f.accept()->isEnabled());
    QVERIFY(waitUntil([&] { return f.session().termsAccepted; }));
    const auto sent = f.server.requestsTo("POST", acceptPath);
    QCOMPARE(sent.size(), 1);
    // The request carries the sample session's access token as a bearer header.
    QCOMPARE(sent.first().header("Authorization"), QByteArray("Bearer access-token-1"));
}

void TestEulaScreen::failureKeepsTheTickAndShowsTheText()
{
    EulaFixture f;
    f.server.enqueue("POST", acceptPath,
                     FakeReply::json(500, QJsonObject{{"message", "Terms service down"}}));
    f.box()->click();
    f.accept()->click();
    QVERIFY(waitUntil([&] { return !f.screen->isLoading(); }));
    // The server's own message is not shown.
    QCOMPARE(f.screen->errorMessage().value_or(QString()),
             QStringLiteral("Failed to accept terms. Please try again."));
    QCOMPARE(f.error()->text(), QStringLiteral("Failed to accept terms. Please try again."));
    QVERIFY(f.error()->isVisibleTo(f.screen.get()));
    // After the failure the tick is kept, so the user can press accept again without ticking the
    // box anew.
    QVERIFY(f.box()->isChecked());
    QVERIFY(f.accept()->isEnabled());
    QVERIFY(!f.session().termsAccepted);
    QVERIFY(f.session().isLoggedIn());
}

void TestEulaScreen::secondPressClearsTheError()
{
    EulaFixture f;
    f.server.enqueue("POST", acceptPath, FakeReply::json(503, QJsonObject{}));
    // The first reply fails with 503. The second succeeds after a 300 ms delay, which leaves time
    // to check the state while the second press is still running.
    f.server.enqueue("POST", acceptPath, FakeReply::json(200, QJsonObject{}).after(300));
    f.box()->click();
    f.accept()->click();
    QVERIFY(waitUntil([&] { return f.screen->errorMessage().has_value(); }));
    QVERIFY(waitUntil([&] { return !f.screen->isLoading(); }));
    f.accept()->click();
    // Pressing accept again clears the old error at once, before the new reply arrives.
    QVERIFY(!f.screen->errorMessage());
    QVERIFY(!f.error()->isVisibleTo(f.screen.get()));
    QVERIFY(f.accept()->isLoading());
    QVERIFY(waitUntil([&] { return f.session().termsAccepted; }));
}

void TestEulaScreen::declineSignsOutWithoutTheServer()
{
    EulaFixture f;
    f.box()->click();
    f.decline()->click();
    // Declining empties the session completely and sends no request at all.
    QVERIFY(waitUntil([&] { return !f.session().isLoggedIn(); }));
    QVERIFY(f.session().isEmpty());
    QVERIFY(f.server.requests().isEmpty());
}

TESSARO_TEST(TestEulaScreen)
#include "tst_eula_screen.moc"
