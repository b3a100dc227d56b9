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
    return method == "POST" || method == "PUT";
}

} // namespace tessaro
