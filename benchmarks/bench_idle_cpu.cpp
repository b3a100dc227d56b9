/*
 * Measures how much of one core the real client uses while idle, by comparing its CPU seconds
 * before and after a timed wait. main starts a virtual display and a fake server primed by
 * answerTheShell, launches the client, lets it settle and samples it on the sign-in screen. It
 * then signs in by clicking and typing into the client at points taken from a local copy of the
 * sign-in screen, waits for the dashboard summary request, parks the pointer and samples again.
 * Any failure before the second sample ends through fail with exit status 1.
 */
#include <cstdio>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "shared/theme/app_theme.h"
#include "core/state/provider_container.h"
#include "features/auth/login_screen.h"
#include "support/fake_http_server.h"
#include "support/real_client.h"

using namespace tessaro;
using namespace tessaro::test;

// How much of one core the real client uses while nobody touches it: first on the
// sign-in screen, then signed in on the shell's dashboard. The client runs under a
// virtual X server against a server in this process; see "Benchmarks" in the README.
namespace {

// The login reply the client accepts: a user with termsAccepted set, plus access and refresh
// tokens, inside the success envelope.
QJsonObject signInReply()
{
    const QJsonObject user{{"tenantId", 7},
                           {"fullName", "Counter Clerk"},
                           {"role", "pharmacist"},
                           {"businessType", "pharmacy"},
                           {"termsAccepted", true}};
    return {{"success", true},
            {"data", QJsonObject{{"user", user}, {"accessToken", "access"}, {"refreshToken", "refresh"}}}};
}

// Quiet answers for what the shell loads, so it settles on the dashboard without errors.
void answerTheShell(FakeHttpServer &server)
{
    // Login answers with signInReply; each listed GET path answers with an empty array or an empty
    // object, both inside a success envelope.
    server.setReply("POST", "/api/v1/auth/login", FakeReply::json(200, signInReply()));
    const QJsonObject emptyList{{"success", true}, {"data", QJsonArray()}};
    for (const char *path :
         {"/api/v1/branches", "/api/v1/customers", "/api/v1/doctors", "/api/v1/suppliers",
          "/api/v1/settings/categories", "/api/v1/medicines", "/api/v1/invoices", "/api/v1/reports/sales"})
        server.setReply("GET", path, FakeReply::json(200, emptyList));
    const QJsonObject emptyObject{{"success", true}, {"data", QJsonObject()}};
    for (const char *path :
         {"/api/v1/settings/company", "/api/v1/settings/invoice", "/api/v1/settings/warehouse",
          "/api/v1/reports/dashboard-summary", "/api/v1/invoices/summary",
          "/api/v1/billing/today-invoice-count", "/api/v1/auth/me"})
        server.setReply("GET", path, FakeReply::json(200, emptyObject));
}

// Percent of one core: the client's CPU seconds used during the wait, divided by the wall time
// that actually passed, times 100. For example, 0.5 s of CPU over a 10 s wait gives 5.0. Dividing
// by the measured time rather than by `seconds` keeps the share right when the wait runs long.
double cpuShare(RealClient &client, int seconds)
{
    const double before = client.cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(seconds * 1000);
    return (client.cpuSeconds() - before) / (clock.elapsed() / 1000.0) * 100.0;
}

// Prints the reason on stderr and returns the exit status that main hands back.
int fail(const QString &text)
{
    std::fprintf(stderr, "bench_idle_cpu: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, so this process loads the offscreen platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    theme::apply(app);
    // A positive IDLE_CPU_SECONDS sets the sampling length; unset, zero, negative or non-numeric
    // values give 10 s.
    const int seconds = qEnvironmentVariableIntValue("IDLE_CPU_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("IDLE_CPU_SECONDS")
                            : 10;
    // Pause after each change of screen, so that start-up and sign-in work is over before
    // sampling.
    constexpr int settleMs = 3000;

    VirtualDisplay display;
    QString error;
    if (!display.start(&error))
        return fail(error);
    FakeHttpServer server;
    answerTheShell(server);
    RealClient client(display, server.baseUrl());
    if (!client.start(&error))
        return fail(error);
    std::printf("client: %s on %s\n", qPrintable(RealClient::executable()), qPrintable(display.name()));

    QTest::qWait(settleMs);
    std::printf("sign-in screen, idle %d s: %.1f %% of one core\n", seconds, cpuShare(client, seconds));
    std::fflush(stdout);

    // A local LoginScreen at the client's window size stands in for the client's layout:
    // signInControlCentre finds each named control's centre on it, and the client is clicked at
    // that point.
    ProviderContainer container;
    LoginScreen twin(container);
    twin.resize(client.windowSize());
    twin.show();
    if (!QTest::qWaitForWindowExposed(&twin))
        return fail(QStringLiteral("the offscreen copy of the sign-in screen was not shown"));
    client.click(signInControlCentre(twin, QStringLiteral("loginEmail")));
    // Plain letters only, so that older builds (which a shifted key brought down) can
    // be measured too.
    client.type(QStringLiteral("clerk"));
    client.click(signInControlCentre(twin, QStringLiteral("loginPassword")));
    client.type(QStringLiteral("password"));
    client.click(signInControlCentre(twin, QStringLiteral("loginButton")));
    // Waits up to 15 s for either the dashboard summary request, which shows the shell has opened,
    // or the client's exit; the check below tells the two apart.
    const bool signedIn = QTest::qWaitFor(
        [&] {
            for (const RecordedRequest &request : server.requests()) {
                if (request.path == QLatin1String("/api/v1/reports/dashboard-summary"))
                    return true;
            }
            return !client.isRunning();
        },
        15000);
    // On failure, lists every request the server saw as method and path, together with the
    // client's output, to show how far sign-in got.
    if (!signedIn || !client.isRunning()) {
        QStringList seen;
        for (const RecordedRequest &request : server.requests())
            seen << QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
        return fail(QStringLiteral("the shell did not open (requests: %1): %2")
                        .arg(seen.join(QStringLiteral(", ")), client.output()));
    }
    // The pointer rests away from the animated header, on the page.
    client.moveTo(QPoint(client.windowSize().width() - 40, client.windowSize().height() - 40));
    QTest::qWait(settleMs);
    std::printf("idle shell, %d s: %.1f %% of one core\n", seconds, cpuShare(client, seconds));
    return 0;
}
