#pragma once

#include <QJsonValue>

#include "core/network/api_error.h"

namespace tessaro::test {

// For tests of the transport itself, not of what answers a write: any 2xx is taken.
inline bool anyAnswer(const QJsonValue &)
{
    return true;
}

inline ApiRequest takingAnyAnswer(ApiRequest request)
{
    request.isAnswer = anyAnswer;
    return request;
}

} // namespace tessaro::test
