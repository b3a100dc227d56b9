#include <QApplication>
#include <QJsonObject>
#include <QTest>

#include "shared/theme/app_theme.h"
#include "core/state/provider_container.h"
#include "features/auth/login_screen.h"
#include "features/auth/register_screen.h"
#include "support/fake_http_server.h"
#include "support/real_client.h"
#include "support/test_environment.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

const QString loginPath = QStringLiteral("/api/v1/auth/login");
const QString registerPath = QStringLiteral("/api/v1/auth/register");
constexpr int replyTimeoutMs = 10000;

// An offscreen copy of a sign-in screen at the client window's size, to find where
// the client draws its controls.
template <typename Screen> struct Twin
{
    ProviderContainer container;
    Screen screen{container};

    explicit Twin(const QSize &size)
    {
        screen.resize(size);
        screen.show();
        if (!QTest::qWaitForWindowExposed(&screen))
            qWarning("the offscreen copy of the screen was not exposed");
    }

    QPoint centre(const QString &objectName) { return signInControlCentre(screen, objectName); }
};

bool sawRequestOutsideSignIn(const FakeHttpServer &server)
{
    for (const RecordedRequest &request : server.requests()) {
        if (!request.path.startsWith(QLatin1String("/api/v1/auth/")))
            return true;
    }
    return false;
}

} // namespace

// The real client under a virtual X server, typed into with real key and mouse events
// sent through the X server. Such a key takes the paths a user's key takes (shortcut
// override, the focus chain, the graphics view that draws the sign-in card), which
// keys sent straight to a widget skip.
class TestRealInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void signsInFromTheKeyboardAndReachesTheShell();
    void typesIntoTheRegistrationScreen();

private:
    VirtualDisplay _display;
};

void TestRealInput::initTestCase()
{
    // The copies are laid out with the client's own theme.
    theme::apply(*qApp);
    QString error;
    QVERIFY2(_display.start(&error), qPrintable(error));
}

void TestRealInput::signsInFromTheKeyboardAndReachesTheShell()
{
    FakeHttpServer server;
    server.setReply("POST", loginPath,
                    FakeReply::json(200, TestEnvironment::signInReply(TestEnvironment::sampleSession())));
    RealClient client(_display, server.baseUrl());
    QString error;
    QVERIFY2(client.start(&error), qPrintable(error));
    Twin<LoginScreen> twin(client.windowSize());

    QVERIFY(client.click(twin.centre(QStringLiteral("loginEmail"))));
    QVERIFY(client.type(QStringLiteral("clerk@example.com")));
    // Enter in a field does nothing (and once brought the client down).
    QVERIFY(client.keys(QStringLiteral("Return Escape Up")));
    QTest::qWait(200);
    QVERIFY2(client.isRunning(), qPrintable(QStringLiteral("the client died: ") + client.output()));
    QVERIFY(client.click(twin.centre(QStringLiteral("loginPassword"))));
    QVERIFY(client.type(QStringLiteral("Secret 1!")));
    QVERIFY2(client.isRunning(), qPrintable(client.output()));
    QVERIFY(server.requestsTo("POST", loginPath).isEmpty());

    // From the password field on to the button, and Enter on it.
    QVERIFY(client.keys(QStringLiteral("Tab Return")));
    QTRY_VERIFY_WITH_TIMEOUT(!server.requestsTo("POST", loginPath).isEmpty() || !client.isRunning(),
                             replyTimeoutMs);
    QVERIFY2(client.isRunning(), qPrintable(client.output()));
    const QJsonObject sent = server.requestsTo("POST", loginPath).first().json().toObject();
    QCOMPARE(sent.value("email").toString(), QStringLiteral("clerk@example.com"));
    QCOMPARE(sent.value("password").toString(), QStringLiteral("Secret 1!"));

    // The shell is up once it loads its figures.
    QTRY_VERIFY_WITH_TIMEOUT(sawRequestOutsideSignIn(server) || !client.isRunning(), replyTimeoutMs);
    QVERIFY2(client.isRunning(), qPrintable(client.output()));

    // Keys in the shell: into whatever has the focus, then along the focus chain.
    QVERIFY(client.click(QPoint(client.windowSize().width() / 2, client.windowSize().height() / 2)));
    QVERIFY(client.type(QStringLiteral("paracetamol")));
    QVERIFY(client.keys(QStringLiteral("Tab Tab Escape Up Down BackSpace")));
    QTest::qWait(300);
    QVERIFY2(client.isRunning(), qPrintable(client.output()));
}

void TestRealInput::typesIntoTheRegistrationScreen()
{
    FakeHttpServer server;
    server.setReply("POST", registerPath,
                    FakeReply::json(409, QJsonObject{{"message", "Email already registered"}}));
    RealClient client(_display, server.baseUrl());
    QString error;
    QVERIFY2(client.start(&error), qPrintable(error));
    // Tall enough for the whole registration card, as on a maximised window.
    const QSize size(1280, 1120);
    QVERIFY(client.resizeWindow(size));
    {
        Twin<LoginScreen> login(size);
        QVERIFY(client.click(login.centre(QStringLiteral("registerLink"))));
    }
    Twin<RegisterScreen> twin(size);
    const QList<QPair<QString, QString>> typed{
        {QStringLiteral("registerCompany"), QStringLiteral("Asha Medicals")},
        {QStringLiteral("registerFullName"), QStringLiteral("Asha Rao")},
        {QStringLiteral("registerEmail"), QStringLiteral("asha@example.com")},
        {QStringLiteral("registerPassword"), QStringLiteral("long enough")},
        {QStringLiteral("registerConfirmPassword"), QStringLiteral("long enough")},
    };
    for (const auto &[field, text] : typed) {
        QVERIFY(client.click(twin.centre(field)));
        QVERIFY(client.type(text));
        QVERIFY(client.keys(QStringLiteral("Return")));
        QTest::qWait(100);
        QVERIFY2(client.isRunning(), qPrintable(QStringLiteral("the client died: ") + client.output()));
    }
    QVERIFY(client.click(twin.centre(QStringLiteral("businessType_distributor"))));
    QVERIFY2(client.isRunning(), qPrintable(client.output()));
    QVERIFY(server.requestsTo("POST", registerPath).isEmpty());

    QVERIFY(client.click(twin.centre(QStringLiteral("registerButton"))));
    QTRY_VERIFY_WITH_TIMEOUT(!server.requestsTo("POST", registerPath).isEmpty() || !client.isRunning(),
                             replyTimeoutMs);
    QVERIFY2(client.isRunning(), qPrintable(client.output()));
    const QJsonObject sent = server.requestsTo("POST", registerPath).first().json().toObject();
    QCOMPARE(sent.value("companyName").toString(), QStringLiteral("Asha Medicals"));
    QCOMPARE(sent.value("fullName").toString(), QStringLiteral("Asha Rao"));
    QCOMPARE(sent.value("email").toString(), QStringLiteral("asha@example.com"));
    QCOMPARE(sent.value("password").toString(), QStringLiteral("long enough"));
    QCOMPARE(sent.value("businessType").toString(), QStringLiteral("distributor"));
}

TESSARO_TEST(TestRealInput)
#include "tst_real_input.moc"
