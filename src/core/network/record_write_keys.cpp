#include "core/network/record_write_keys.h"

#include <exception>

#include "core/network/answer_verdict.h"
#include "core/network/api_client.h"
#include "core/network/idempotency_key.h"

namespace tessaro {

namespace {

// Anything but an answer about this write (a reply that could not be read, a session
// that ended) may have come after the server took it.
bool leftUnknown(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        return verdictOf(Answer::of(error)) == Verdict::unknown;
    } catch (...) {
    }
    return true;
}

} // namespace

QCoro::Task<ApiResponse> RecordWriteKeys::send(std::shared_ptr<RecordWriteKeys> keys,
                                               std::shared_ptr<ApiClient> client, ApiRequest request)
{
    // Another business's write is another write, however alike its bytes: its key is
    // never sent under this one's session.
    const std::optional<qint64> business = client->currentTenant();
    QByteArray write = business ? QByteArray::number(*business) : QByteArrayLiteral("none");
    write.append(' ').append(request.method).append(' ').append(request.path.toUtf8()).append('\n');
    write.append(request.bodyText);
    QByteArray key = keys->_unknown.value(write);
    if (key.isEmpty())
        key = newIdempotencyKey();
    request.setHeader(idempotencyKeyHeader, key);
    std::exception_ptr failure;
    try {
        ApiResponse reply = co_await client->send(std::move(request));
        keys->_unknown.remove(write);
        co_return reply;
    } catch (...) {
        failure = std::current_exception();
    }
    if (leftUnknown(failure))
        keys->_unknown.insert(write, key);
    else
        keys->_unknown.remove(write);
    std::rethrow_exception(failure);
}

} // namespace tessaro
