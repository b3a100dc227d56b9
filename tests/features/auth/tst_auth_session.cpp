/*
 * Checks how AuthSession reads a sign-in reply and copies itself. A well-formed reply fills every
 * field and counts as signed in. A bare reply gives an empty, signed-out session. Any reply whose
 * shape or field types are wrong throws TypeError rather than being read loosely. copyWith
 * replaces only the fields it is given.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "base/app_error.h"
#include "core/state/auth_session.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestAuthSession : public QObject
{
    Q_OBJECT

private slots:
    void readsTheSignInReply();
    void refusesMistypedReplies_data();
    void refusesMistypedReplies();
    void copyWithKeepsWhatIsNotGiven();
};

void TestAuthSession::readsTheSignInReply()
{
    // The reply nests tokens beside a user object under "data"; the unknown "extra" key is ignored
    // rather than refused.
    const auto body = QJsonDocument::fromJson(R"({"data":{"accessToken":"a","refreshToken":"r","extra":1,
        "user":{"tenantId":7,"fullName":"Asha","role":"pharmacist","businessType":"both","termsAccepted":true}}})");
    const AuthSession session = AuthSession::fromSignInReply(body.object());
    QCOMPARE(session.accessToken, std::optional<QString>("a"));
    QCOMPARE(session.refreshToken, std::optional<QString>("r"));
    QCOMPARE(session.tenantId, std::optional<qint64>(7));
    QCOMPARE(session.userName, std::optional<QString>("Asha"));
    QCOMPARE(session.role, std::optional<QString>("pharmacist"));
    QCOMPARE(session.businessType, std::optional<QString>("both"));
    QVERIFY(session.termsAccepted);
    QVERIFY(session.isLoggedIn());

    // Absent keys read as none, an absent terms flag as false; without a token the
    // session is not signed in.
    const AuthSession bare =
        AuthSession::fromSignInReply(QJsonDocument::fromJson(R"({"data":{"user":{}}})").object());
    // An empty "user" object is still a valid reply: every optional field stays unset and the
    // result equals an empty session.
    QVERIFY(!bare.isLoggedIn());
    QVERIFY(!bare.termsAccepted);
    QVERIFY(!bare.tenantId);
    QVERIFY(bare.isEmpty());
}

void TestAuthSession::refusesMistypedReplies_data()
{
    // Each row is a reply that must be refused, one wrong shape or field type per row: a missing
    // or non-object "data" or "user", a non-string token or name, a non-integer tenant, or a
    // non-boolean terms flag.
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("no data") << QByteArray(R"({"user":{}})");
    QTest::newRow("data is a list") << QByteArray(R"({"data":[]})");
    QTest::newRow("no user") << QByteArray(R"({"data":{"accessToken":"a"}})");
    QTest::newRow("token is a number") << QByteArray(R"({"data":{"accessToken":5,"user":{}}})");
    QTest::newRow("tenant is text") << QByteArray(R"({"data":{"user":{"tenantId":"7"}}})");
    // A tenant id must be a whole number; 7.5 is refused, while the text "7" is refused on the row
    // above.
    QTest::newRow("tenant is a fraction") << QByteArray(R"({"data":{"user":{"tenantId":7.5}}})");
    QTest::newRow("name is a number") << QByteArray(R"({"data":{"user":{"fullName":1}}})");
    QTest::newRow("terms is text") << QByteArray(R"({"data":{"user":{"termsAccepted":"true"}}})");
    // The terms flag accepts only a JSON boolean, so 1 is refused just as "true" is.
    QTest::newRow("terms is a number") << QByteArray(R"({"data":{"user":{"termsAccepted":1}}})");
    QTest::newRow("reply is text") << QByteArray(R"("ok")");
}

void TestAuthSession::refusesMistypedReplies()
{
    QFETCH(QByteArray, reply);
    // QJsonDocument holds only an object or array at the top, so each reply is wrapped in a
    // one-element array and taken back out; this lets a bare string such as "ok" reach
    // fromSignInReply as a plain value.
    const QJsonValue body = QJsonDocument::fromJson("[" + reply + "]").array().at(0);
    QVERIFY_THROWS_EXCEPTION(TypeError, AuthSession::fromSignInReply(body));
}

void TestAuthSession::copyWithKeepsWhatIsNotGiven()
{
    AuthSession session;
    session.accessToken = "old";
    session.refreshToken = "refresh";
    session.tenantId = 3;
    // With no arguments copyWith yields a session equal to the original.
    const AuthSession same = session.copyWith();
    QCOMPARE(same, session);
    // The first argument replaces the access token and the second the terms flag; the refresh
    // token and tenant are carried over unchanged.
    const AuthSession changed = session.copyWith(QString("new"), true);
    QCOMPARE(changed.accessToken, std::optional<QString>("new"));
    QCOMPARE(changed.refreshToken, std::optional<QString>("refresh"));
    QCOMPARE(changed.tenantId, std::optional<qint64>(3));
    QVERIFY(changed.termsAccepted);
}

TESSARO_TEST(TestAuthSession)
#include "tst_auth_session.moc"
