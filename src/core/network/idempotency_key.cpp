#include "core/network/idempotency_key.h"

#include <QUuid>

namespace tessaro {

QByteArray newIdempotencyKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
}

HeaderList idempotencyHeaders(const QByteArray &key)
{
    return {{QByteArray(idempotencyKeyHeader), key}};
}

bool sendsAgainUnasked(const QByteArray &method)
{
    // Qt resends whatever it holds as idempotent too, DELETE among them; a delete done
    // once and sent again is a 404 that hides its success unless the server knows it.
    return method != "GET" && method != "HEAD" && method != "OPTIONS";
}

} // namespace tessaro
