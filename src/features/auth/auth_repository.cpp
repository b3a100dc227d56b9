/*
 * Talks to the sign-in server and keeps the signed-in session between runs. login and registerUser
 * post their form through signIn, which builds an AuthSession from the reply and persists it
 * before returning it. persistSession writes the user's details to the single session row, then
 * hands the two tokens to the secret store. restoreSession reads both back, and logout deletes
 * them. _storeGeneration is shared by persistSession and logout: each takes a new number, so an
 * older token write that is still pending drops out. Most coroutines hold shared_from_this()
 * across their awaits, so the repository must be owned by a std::shared_ptr.
 */
#include "features/auth/auth_repository.h"

#include <QJsonObject>

#include "base/debug_log.h"
#include "base/json_read.h"
#include "core/storage/local_db.h"
#include "core/storage/secret_store.h"

namespace tessaro {

// Key under which the access token is kept in the secret store; restoreSession and logout use the
// same key, so changing it orphans tokens stored by earlier runs.
const QString AuthRepository::accessTokenKey = QStringLiteral("session/access_token");
const QString AuthRepository::refreshTokenKey = QStringLiteral("session/refresh_token");

// Each repository gets a new ApiClient built from ApiClientOptions::fromConfig() rather than one
// read from the container, while the database and the secret store are the shared instances.
const Provider<AuthRepository> authRepositoryProvider("authRepositoryProvider", [](ProviderContainer &c) {
    auto client = std::make_shared<ApiClient>(ApiClientOptions::fromConfig());
    return std::make_shared<AuthRepository>(client, c.readShared(localDbProvider),
                                            c.readShared(secretStoreProvider));
});

namespace {

// Builds the single Authorization header value from the literal "Bearer " followed by the token's
// UTF-8 bytes.
HeaderList bearer(const QString &accessToken)
{
    return {{"Authorization", "Bearer " + accessToken.toUtf8()}};
}

// An absent string becomes a null QVariant, so the column is stored as SQL NULL rather than as an
// empty string; optionalText below undoes this.
QVariant nullable(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

// A null column reads back as nullopt, but a stored empty string stays an empty string, so the two
// never merge.
std::optional<QString> optionalText(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
}

} // namespace

AuthRepository::AuthRepository(std::shared_ptr<ApiClient> client, std::shared_ptr<LocalDb> db,
                               std::shared_ptr<SecretStore> secrets)
    : _client(std::move(client))
    , _db(std::move(db))
    , _secrets(secrets)
{}

// Any exception from the post, from parsing the reply or from the row write is not caught here, so
// the caller gets no session when the sign-in is not fully stored; only secret-store failures are
// swallowed, inside storeTokens.
QCoro::Task<AuthSession> AuthRepository::signIn(QString path, QJsonObject body)
{
    const auto keepAlive = shared_from_this();
    const ApiResponse response = co_await _client->postReading(path, body);
    AuthSession session = AuthSession::fromSignInReply(response.body);
    co_await persistSession(session);
    co_return session;
}

QCoro::Task<AuthSession> AuthRepository::login(QString email, QString password)
{
    // tenantId is sent as an explicit JSON null rather than left out.
    QJsonObject body{{QStringLiteral("email"), email},
                     {QStringLiteral("password"), password},
                     {QStringLiteral("tenantId"), QJsonValue(QJsonValue::Null)}};
    co_return co_await signIn(QStringLiteral("/auth/login"), body);
}

QCoro::Task<AuthSession> AuthRepository::registerUser(QString businessType, QString companyName,
                                                      QString email, QString fullName, QString password)
{
    QJsonObject body{{QStringLiteral("companyName"), companyName},
                     {QStringLiteral("businessType"), businessType},
                     {QStringLiteral("fullName"), fullName},
                     {QStringLiteral("email"), email},
                     {QStringLiteral("password"), password}};
    co_return co_await signIn(QStringLiteral("/auth/register"), body);
}

QCoro::Task<AuthSession> AuthRepository::fetchRefreshedSession(AuthSession session)
{
    // An empty refresh token counts as missing, so no request is made and the caller gets an
    // AppError.
    if (!session.refreshToken || session.refreshToken->isEmpty())
        throw AppError(QStringLiteral("Refresh token is not available."));
    const QJsonObject body{{QStringLiteral("refreshToken"), *session.refreshToken}};
    const ApiResponse response = co_await _client->postReading(QStringLiteral("/auth/refresh"), body);
    // The tokens are read from the nested reply.data object; both lookups go through
    // requireObject.
    const QJsonObject data = json::requireObject(json::requireObject(response.body, QStringLiteral("reply")),
                                                 QStringLiteral("data"));
    // A server that rotates refresh tokens sends the new one along; the old one is then
    // dead, so it must be replaced or the next refresh signs the user out.
    co_return session.copyWith(json::optionalString(data, QStringLiteral("accessToken")), std::nullopt,
                               json::optionalString(data, QStringLiteral("refreshToken")));
}

QCoro::Task<AuthSession> AuthRepository::refreshSession(AuthSession session)
{
    AuthSession refreshed = co_await fetchRefreshedSession(session);
    co_await persistSession(refreshed);
    co_return refreshed;
}

QCoro::Task<bool> AuthRepository::validateSession(AuthSession session)
{
    // The access token is dereferenced only after isLoggedIn() has passed.
    if (!session.isLoggedIn())
        co_return false;
    try {
        // The reply body is ignored; any answer that does not throw counts as a valid session.
        co_await _client->get(QStringLiteral("/auth/me"), {}, bearer(*session.accessToken));
    } catch (const ApiException &failure) {
        // Only the server's explicit "no" ends the session; without a connection the
        // stored session is kept so the counter can work offline.
        co_return failure.status() != 401;
    }
    co_return true;
}

// The reply is discarded and nothing is stored, so the caller must update and persist the accepted
// session itself.
QCoro::Task<void> AuthRepository::acceptTerms(QString accessToken)
{
    // Signing in and accepting the terms write nothing to the business's books; their
    // replies are read for what they carry.
    co_await _client->postReading(QStringLiteral("/auth/accept-terms"), QJsonValue(QJsonValue::Undefined),
                                  bearer(accessToken));
}

// The tokens are written after the row, so a reader between the two steps can find the new details
// with the old tokens.
QCoro::Task<void> AuthRepository::persistSession(AuthSession session)
{
    const auto keepAlive = shared_from_this();
    // Each store takes a number before its first await. For example, persist A takes 1 and waits
    // on the database, persist B takes 2, and when A reaches storeToken it sees 1 != 2 and writes
    // nothing; only B's tokens land.
    const quint64 generation = ++_storeGeneration;
    // The session is captured by value because the lambda may run after this frame has moved on.
    co_await _db->run([session](QSqlDatabase &db) {
        // The delete and the insert share one transaction, so the table holds either the old row
        // or the new one, always with id 1.
        sql::inTransaction(db, [&] {
            sql::exec(db, QStringLiteral("DELETE FROM session"));
            sql::insert(
                db, QStringLiteral("session"),
                {{QStringLiteral("id"), 1},
                 {QStringLiteral("access_token"), QVariant()},
                 {QStringLiteral("refresh_token"), QVariant()},
                 {QStringLiteral("tenant_id"), session.tenantId ? QVariant(*session.tenantId) : QVariant()},
                 {QStringLiteral("user_name"), nullable(session.userName)},
                 {QStringLiteral("role"), nullable(session.role)},
                 {QStringLiteral("business_type"), nullable(session.businessType)},
                 {QStringLiteral("terms_accepted"), session.termsAccepted ? 1 : 0}});
        });
    });
    co_await storeTokens(session, generation);
}

QCoro::Task<void> AuthRepository::storeToken(QString key, std::optional<QString> token, quint64 generation)
{
    // The check runs before each key, so a logout or a newer persist that starts between the
    // access-token write and the refresh-token write stops the second write.
    if (generation != _storeGeneration)
        co_return;
    // A session without a token removes the stored key, so a stale token from an earlier session
    // cannot survive next to the new row.
    if (token)
        co_await _secrets->write(key, *token);
    else
        co_await _secrets->remove(key);
}

QCoro::Task<void> AuthRepository::storeTokens(AuthSession session, quint64 generation)
{
    const auto keepAlive = shared_from_this();
    try {
        co_await storeToken(accessTokenKey, session.accessToken, generation);
        co_await storeToken(refreshTokenKey, session.refreshToken, generation);
    } catch (const SecretStoreError &error) {
        // The user stays signed in for this run; the next start asks for a sign-in.
        warningLine(
            QStringLiteral("WARNING: the session cannot be kept after this run (%1).").arg(error.message()));
    }
}

QCoro::Task<AuthSession> AuthRepository::restoreSession()
{
    const auto keepAlive = shared_from_this();
    // Only the first row is read; persistSession keeps at most one.
    const sql::Rows rows = co_await _db->run(
        [](QSqlDatabase &db) { return sql::select(db, QStringLiteral("SELECT * FROM session LIMIT 1")); });
    if (rows.isEmpty())
        co_return AuthSession::empty();
    const sql::Row &row = rows.first();
    AuthSession session;
    // A NULL tenant_id gives nullopt, and any other value is read as a 64-bit integer.
    session.tenantId = row.value(QStringLiteral("tenant_id")).isNull()
                           ? std::nullopt
                           : std::optional<qint64>(row.value(QStringLiteral("tenant_id")).toLongLong());
    session.userName = optionalText(row.value(QStringLiteral("user_name")));
    session.role = optionalText(row.value(QStringLiteral("role")));
    session.businessType = optionalText(row.value(QStringLiteral("business_type")));
    session.termsAccepted = row.value(QStringLiteral("terms_accepted")).toInt() == 1;
    try {
        session.accessToken = co_await _secrets->read(accessTokenKey);
        session.refreshToken = co_await _secrets->read(refreshTokenKey);
    } catch (const SecretStoreError &error) {
        warningLine(QStringLiteral("WARNING: the stored session cannot be read (%1).").arg(error.message()));
        session.accessToken.reset();
        session.refreshToken.reset();
    }
    co_return session;
}

QCoro::Task<void> AuthRepository::logout()
{
    const auto keepAlive = shared_from_this();
    // Raising the number makes any persist still waiting on its database write skip its token
    // writes, so tokens cannot reappear after this sign-out.
    ++_storeGeneration;
    co_await _db->run([](QSqlDatabase &db) {
        sql::exec(db, QStringLiteral("DELETE FROM session"));
        // Kept statements hold the values last bound to them: the last search among them.
        sql::dropKept(db);
    });
    // The row is already gone when the tokens are removed; a failure here is only logged, so
    // logout itself does not throw for the secret store.
    try {
        co_await _secrets->remove(accessTokenKey);
        co_await _secrets->remove(refreshTokenKey);
    } catch (const SecretStoreError &error) {
        warningLine(
            QStringLiteral("WARNING: the stored tokens cannot be removed (%1).").arg(error.message()));
    }
}

} // namespace tessaro
