#include "core/network/answer_verdict.h"

#include <QJsonObject>

#include "core/network/api_error.h"

namespace tessaro {

namespace {

// Answers to a second copy that tell of the session, or of a key still being worked on,
// never of what the server did with the first.
bool saysNothingOfAnEarlierCopy(int status)
{
    return status == 401 || status == 403 || status == 409 || status == 423 || status == 425;
}

} // namespace

Answer Answer::of(const ApiException &failure, bool earlierCopyMayHaveReached)
{
    Answer answer;
    answer.status = failure.status();
    answer.serverError = failure.responseBody().toObject().contains(QStringLiteral("message"));
    answer.neverSent = failure.neverSent();
    answer.earlierCopyMayHaveReached = earlierCopyMayHaveReached;
    answer.ownBusiness = !failure.sessionChanged();
    return answer;
}

Verdict verdictOf(const Answer &answer)
{
    if (answer.neverSent)
        return Verdict::neverSent;
    if (!answer.ownBusiness || !answer.status)
        return Verdict::unknown;
    const int status = *answer.status;
    if (status >= 200 && status <= 299)
        return Verdict::booked;
    if (status < 400 || status > 499 || status == 408 || status == 429)
        return Verdict::unknown;
    if (answer.earlierCopyMayHaveReached && (saysNothingOfAnEarlierCopy(status) || !answer.serverError))
        return Verdict::unknown;
    return Verdict::refused;
}

} // namespace tessaro
