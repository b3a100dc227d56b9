#include <QTest>

#include "core/network/answer_verdict.h"
#include "support/test_registry.h"

using namespace tessaro;

Q_DECLARE_METATYPE(tessaro::Verdict)

// Which answers settle a keyed write, for every road that sends one.
class TestAnswerVerdict : public QObject
{
    Q_OBJECT

private slots:
    void verdictOfAnAnswer_data();
    void verdictOfAnAnswer();
};

void TestAnswerVerdict::verdictOfAnAnswer_data()
{
    QTest::addColumn<int>("status"); // 0: no reply
    QTest::addColumn<bool>("serverError");
    QTest::addColumn<bool>("neverSent");
    QTest::addColumn<bool>("secondCopy");
    QTest::addColumn<bool>("ownBusiness");
    QTest::addColumn<Verdict>("verdict");

    const auto row = [](const char *name, int status, bool serverError, bool secondCopy, Verdict verdict) {
        QTest::newRow(name) << status << serverError << false << secondCopy << true << verdict;
    };
    row("first copy, 201", 201, false, false, Verdict::booked);
    row("second copy, 200", 200, false, true, Verdict::booked);
    row("first copy, the server's 422", 422, true, false, Verdict::refused);
    row("first copy, the server's 409", 409, true, false, Verdict::refused);
    row("first copy, a gateway's 404 page", 404, false, false, Verdict::refused);
    row("first copy, 408", 408, true, false, Verdict::unknown);
    row("first copy, 429", 429, true, false, Verdict::unknown);
    row("first copy, 502", 502, true, false, Verdict::unknown);
    row("first copy, a redirect", 302, false, false, Verdict::unknown);
    row("first copy, no reply", 0, false, false, Verdict::unknown);
    // Once a copy may have reached the server, only its own refusal settles the key.
    row("second copy, the server's 422", 422, true, true, Verdict::refused);
    row("second copy, the server's 400", 400, true, true, Verdict::refused);
    row("second copy, 409 still being processed", 409, true, true, Verdict::unknown);
    row("second copy, 423", 423, true, true, Verdict::unknown);
    row("second copy, 425", 425, true, true, Verdict::unknown);
    row("second copy, 401", 401, true, true, Verdict::unknown);
    row("second copy, 403", 403, true, true, Verdict::unknown);
    row("second copy, a gateway's 404 page", 404, false, true, Verdict::unknown);
    row("second copy, a gateway's 400 page", 400, false, true, Verdict::unknown);
    row("second copy, 502", 502, true, true, Verdict::unknown);
    row("second copy, no reply", 0, false, true, Verdict::unknown);

    QTest::newRow("nothing left this computer") << 0 << false << true << false << true << Verdict::neverSent;
    QTest::newRow("nothing of a second copy left")
        << 0 << false << true << true << true << Verdict::neverSent;
    // Given after the session of its business ended: about that session, not the write.
    QTest::newRow("another session's 401") << 401 << true << false << false << false << Verdict::unknown;
    QTest::newRow("another session's 422") << 422 << true << false << false << false << Verdict::unknown;
    QTest::newRow("another session's 200") << 200 << false << false << true << false << Verdict::unknown;
}

void TestAnswerVerdict::verdictOfAnAnswer()
{
    QFETCH(int, status);
    QFETCH(bool, serverError);
    QFETCH(bool, neverSent);
    QFETCH(bool, secondCopy);
    QFETCH(bool, ownBusiness);
    Answer answer;
    answer.status = status ? std::optional<int>(status) : std::nullopt;
    answer.serverError = serverError;
    answer.neverSent = neverSent;
    answer.earlierCopyMayHaveReached = secondCopy;
    answer.ownBusiness = ownBusiness;
    QTEST(verdictOf(answer), "verdict");
}

TESSARO_TEST(TestAnswerVerdict)

#include "tst_answer_verdict.moc"
