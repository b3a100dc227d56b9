#include <QTest>

#include "core/network/answer_verdict.h"
#include "support/test_registry.h"

using namespace tessaro;

Q_DECLARE_METATYPE(tessaro::Verdict)

// Which answers settle a keyed write, for every road that sends one. Qt may have sent
// any write twice, so no answer is read as being about a first copy.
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
    // The body is the server's own JSON error; for a 2xx, the write's answer.
    QTest::addColumn<bool>("serverJson");
    QTest::addColumn<bool>("neverSent");
    QTest::addColumn<bool>("ownBusiness");
    QTest::addColumn<Verdict>("verdict");

    const auto row = [](const char *name, int status, bool serverJson, Verdict verdict) {
        QTest::newRow(name) << status << serverJson << false << true << verdict;
    };
    row("201 with the write's answer", 201, true, Verdict::booked);
    row("200 with the write's answer", 200, true, Verdict::booked);
    row("200 with a page or an empty body", 200, false, Verdict::unknown);
    row("204 with no answer", 204, false, Verdict::unknown);
    row("the server's 400", 400, true, Verdict::refused);
    row("the server's 404", 404, true, Verdict::refused);
    row("the server's 422", 422, true, Verdict::refused);
    row("409, the key still being worked on", 409, true, Verdict::unknown);
    row("423", 423, true, Verdict::unknown);
    row("425", 425, true, Verdict::unknown);
    row("401", 401, true, Verdict::unknown);
    row("403", 403, true, Verdict::unknown);
    row("408", 408, true, Verdict::unknown);
    row("429", 429, true, Verdict::unknown);
    row("a gateway's 400 page", 400, false, Verdict::unknown);
    row("a gateway's 404 page", 404, false, Verdict::unknown);
    row("a gateway's 409 page", 409, false, Verdict::unknown);
    row("a redirect, 303", 303, false, Verdict::unknown);
    row("a redirect, 307 with a message", 307, true, Verdict::unknown);
    row("500", 500, true, Verdict::unknown);
    row("502", 502, true, Verdict::unknown);
    row("no reply", 0, false, Verdict::unknown);

    QTest::newRow("nothing left this computer") << 0 << false << true << true << Verdict::neverSent;
    // Given after the session of its business ended: about that session, not the write.
    QTest::newRow("another session's 401") << 401 << true << false << false << Verdict::unknown;
    QTest::newRow("another session's 422") << 422 << true << false << false << Verdict::unknown;
    QTest::newRow("another session's 200") << 200 << true << false << false << Verdict::unknown;
}

void TestAnswerVerdict::verdictOfAnAnswer()
{
    QFETCH(int, status);
    QFETCH(bool, serverJson);
    QFETCH(bool, neverSent);
    QFETCH(bool, ownBusiness);
    Answer answer;
    answer.status = status ? std::optional<int>(status) : std::nullopt;
    answer.serverError = serverJson && (status < 200 || status > 299);
    answer.theWritesAnswer = serverJson && status >= 200 && status <= 299;
    answer.neverSent = neverSent;
    answer.ownBusiness = ownBusiness;
    QTEST(verdictOf(answer), "verdict");
}

TESSARO_TEST(TestAnswerVerdict)

#include "tst_answer_verdict.moc"
