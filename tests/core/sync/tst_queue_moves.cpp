#include <QTest>

#include "core/sync/queue_moves.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::queue_moves;

Q_DECLARE_METATYPE(tessaro::queue_moves::State)
Q_DECLARE_METATYPE(tessaro::queue_moves::Event)
Q_DECLARE_METATYPE(tessaro::queue_moves::Shown)
Q_DECLARE_METATYPE(std::optional<tessaro::queue_moves::State>)

namespace {

// The states by the letter each column of the table below uses; '.' is a move refused.
State stateByLetter(char letter)
{
    switch (letter) {
    case 'a':
        return State::absent;
    case 'p':
        return State::pending;
    case 'u':
        return State::unconfirmed;
    case 'f':
        return State::refused;
    case 'r':
        return State::reopened;
    case 'b':
        return State::rebilled;
    case 's':
        return State::setAside;
    default:
        break;
    }
    return State::synced;
}

// One row per state (in allStates' order), one letter per event (in allEvents' order):
//  written, settledOnTheSpot, neverSent, booked, refused, reopened, setAside, rebilled,
//  rebillRefused, carried, sessionEnded, givenBack.
const char *const table[] = {
    /* absent      */ "u...........",
    /* pending     */ "...yf....pp.",
    /* unconfirmed */ ".apyf....uu.",
    /* refused     */ ".....rs..ff.",
    /* reopened    */ ".....rsb.rrf",
    /* rebilled    */ "........r...",
    /* setAside    */ "............",
    /* synced      */ "............",
};

} // namespace

// Every queued row moves by one table: which answer or act moves which state where. A
// move the table does not hold is refused, and a settled row moves no more.
class TestQueueMoves : public QObject
{
    Q_OBJECT

private slots:
    void everyStateAndEvent_data();
    void everyStateAndEvent();
    void whatTheClerkMayFindInEachState_data();
    void whatTheClerkMayFindInEachState();
    void statusTextsStayAsFilesHoldThem();
};

void TestQueueMoves::everyStateAndEvent_data()
{
    QTest::addColumn<State>("from");
    QTest::addColumn<Event>("event");
    QTest::addColumn<std::optional<State>>("to");
    int row = 0;
    for (const State from : allStates) {
        int column = 0;
        for (const Event event : allEvents) {
            const char letter = table[row][column];
            // 'y' is synced: 's' is set aside.
            const std::optional<State> to =
                letter == '.' ? std::nullopt
                              : std::optional(letter == 'y' ? State::synced : stateByLetter(letter));
            QTest::addRow("%s, %s", qPrintable(nameOf(from)), qPrintable(nameOf(event)))
                << from << event << to;
            ++column;
        }
        ++row;
    }
}

void TestQueueMoves::everyStateAndEvent()
{
    QFETCH(State, from);
    QFETCH(Event, event);
    QFETCH(std::optional<State>, to);
    QCOMPARE(move(from, event), to);
    if (to)
        QVERIFY(allows(from, *to));
    // Of two copies of a row, recovery keeps the one further along: only a request that
    // never left, a rebill refused on the spot, a reopened bill given back, and a row
    // taken out by its answer, step back. Each of those lands on a state that is still
    // listed, as the one it left is.
    if (to && event != Event::neverSent && event != Event::rebillRefused && event != Event::givenBack
        && event != Event::settledOnTheSpot)
        QVERIFY2(progress(*to) >= progress(from), qPrintable(nameOf(*to)));
}

void TestQueueMoves::whatTheClerkMayFindInEachState_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<Shown>("where");
    QTest::newRow("absent") << State::absent << Shown::nothing;
    QTest::newRow("pending") << State::pending << Shown::waiting;
    QTest::newRow("unconfirmed") << State::unconfirmed << Shown::waiting;
    QTest::newRow("refused") << State::refused << Shown::refusedList;
    QTest::newRow("reopened") << State::reopened << Shown::counterOrRefusedList;
    QTest::newRow("rebilled") << State::rebilled << Shown::nothing;
    QTest::newRow("set aside") << State::setAside << Shown::nothing;
    QTest::newRow("synced") << State::synced << Shown::nothing;
}

void TestQueueMoves::whatTheClerkMayFindInEachState()
{
    QFETCH(State, state);
    QFETCH(Shown, where);
    QCOMPARE(shown(state), where);
    QCOMPARE(unsettled(state), where != Shown::nothing);
    // A fresh start carries exactly the rows still to settle.
    QCOMPARE(move(state, Event::carried).has_value(), unsettled(state));
    // Every settled state is as far along as any other, and further than any unsettled.
    if (state != State::absent)
        QCOMPARE(progress(state) == progress(State::synced), !unsettled(state));
}

void TestQueueMoves::statusTextsStayAsFilesHoldThem()
{
    QCOMPARE(statusText(State::pending), "pending");
    QCOMPARE(statusText(State::unconfirmed), "unconfirmed");
    QCOMPARE(statusText(State::refused), "failed");
    QCOMPARE(statusText(State::reopened), "reopened");
    QCOMPARE(statusText(State::rebilled), "reopened");
    QCOMPARE(statusText(State::setAside), "set_aside");
    QCOMPARE(statusText(State::synced), "synced");
    QCOMPARE(statusText(State::absent), QString());
    for (const State state : allStates) {
        if (state != State::absent)
            QCOMPARE(stateOf(statusText(state), state == State::rebilled), state);
    }
    QCOMPARE(stateOf("reopened"), State::reopened);
    QCOMPARE(stateOf("shipped"), std::nullopt);
    QCOMPARE(stateOf(QString()), std::nullopt);
}

TESSARO_TEST(TestQueueMoves)
#include "tst_queue_moves.moc"
