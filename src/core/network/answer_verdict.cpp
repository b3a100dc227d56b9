#include "core/network/answer_verdict.h"

#include <QJsonObject>

#include "core/network/api_error.h"

namespace tessaro {

namespace {

// Answers about the session, about a key still being worked on, or asking to come back
// later: none says what the server did with the write.
bool saysNothingOfTheWrite(int status)
{
    return status == 401 || status == 403 || status == 408 || status == 409 || status == 423 || status == 425
           || status == 429;
}

} // namespace

Answer Answer::of(const ApiException &failure)
{
    Answer answer;
    answer.status = failure.status();
    answer.serverError = failure.responseBody().toObject().contains(QStringLiteral("message"));
    answer.neverSent = failure.neverSent();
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
        return answer.theWritesAnswer ? Verdict::booked : Verdict::unknown;
    if (status >= 400 && status <= 499 && answer.serverError && !saysNothingOfTheWrite(status))
        return Verdict::refused;
    return Verdict::unknown;
}

} // namespace tessaro
