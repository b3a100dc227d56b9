/*
 * Keeps the rules by which a queued bill's row changes state. One table lists each allowed move as
 * a start state, an event and an end state, and every lookup scans it. move and allows answer from
 * that table alone, while shown, unsettled and progress each classify a single state. statusText
 * and stateOf translate between states and the status text stored in a row; reopened and rebilled
 * share one text and are told apart by whether the row names its new sale. roomOf picks the
 * database room each event asks for, and the two nameOf functions give readable names.
 */
#include "core/sync/queue_moves.h"

namespace tessaro::queue_moves {

namespace {

struct Move
{
    State from;
    Event event;
    State to;
};

// Every move a queued row may make; any other is refused.
constexpr Move moves[] = {
    {State::absent, Event::written, State::unconfirmed},
    {State::unconfirmed, Event::settledOnTheSpot, State::absent},
    {State::unconfirmed, Event::neverSent, State::pending},
    {State::unconfirmed, Event::booked, State::synced},
    {State::pending, Event::booked, State::synced},
    {State::unconfirmed, Event::refused, State::refused},
    {State::pending, Event::refused, State::refused},
    {State::refused, Event::reopened, State::reopened},
    // Listed again after a sign-out or a restart, it may be reopened again.
    {State::reopened, Event::reopened, State::reopened},
    {State::refused, Event::setAside, State::setAside},
    {State::reopened, Event::setAside, State::setAside},
    {State::reopened, Event::rebilled, State::rebilled},
    {State::rebilled, Event::rebillRefused, State::reopened},
    {State::pending, Event::carried, State::pending},
    {State::unconfirmed, Event::carried, State::unconfirmed},
    {State::refused, Event::carried, State::refused},
    {State::reopened, Event::carried, State::reopened},
    // Nothing on disk moves as a session ends: what a counter held is listed again.
    {State::pending, Event::sessionEnded, State::pending},
    {State::unconfirmed, Event::sessionEnded, State::unconfirmed},
    {State::refused, Event::sessionEnded, State::refused},
    {State::reopened, Event::sessionEnded, State::reopened},
    {State::reopened, Event::givenBack, State::refused},
};

} // namespace

// Scans the table for this start state and event. Each such pair appears once, so the answer is
// fixed: for example (pending, booked) gives synced. Synced is never a start state, so it gives
// none for every event.
std::optional<State> move(State from, Event event)
{
    for (const Move &m : moves) {
        if (m.from == from && m.event == event)
            return m.to;
    }
    return std::nullopt;
}

// True when some event leads from `from` to `to`, whatever the event: (reopened, refused) holds
// through givenBack, and (pending, pending) holds through carried or sessionEnded.
bool allows(State from, State to)
{
    for (const Move &m : moves) {
        if (m.from == from && m.to == to)
            return true;
    }
    return false;
}

Shown shown(State state)
{
    switch (state) {
    case State::pending:
    case State::unconfirmed:
        return Shown::waiting;
    case State::refused:
        return Shown::refusedList;
    case State::reopened:
        // A reopened bill is either back on a counter or listed again with the refused ones.
        return Shown::counterOrRefusedList;
    case State::absent:
    case State::rebilled:
    case State::setAside:
    case State::synced:
        break;
    }
    // Absent, rebilled, set-aside and synced rows are shown nowhere, which is exactly what
    // unsettled tests.
    return Shown::nothing;
}

bool unsettled(State state)
{
    return shown(state) != Shown::nothing;
}

int progress(State state)
{
    switch (state) {
    case State::absent:
        return -1;
    case State::pending:
        return 0;
    case State::unconfirmed:
        return 1;
    case State::refused:
        return 2;
    case State::reopened:
        return 3;
    case State::rebilled:
    case State::setAside:
    case State::synced:
        break;
    }
    // Rebilled, set-aside and synced all share the top rank of 4, while absent ranks -1.
    return 4;
}

LocalDb::Room roomOf(Event event)
{
    switch (event) {
    case Event::written:
    case Event::rebilled:
        return LocalDb::Room::ahead;
    case Event::carried:
    case Event::sessionEnded:
        return LocalDb::Room::any;
    case Event::settledOnTheSpot:
    case Event::neverSent:
    case Event::booked:
    case Event::refused:
    case Event::reopened:
    case Event::setAside:
    case Event::rebillRefused:
    case Event::givenBack:
        break;
    }
    // Every other event, each of which settles or moves a row already written, asks for the
    // settling room.
    return LocalDb::Room::settling;
}

QString statusText(State state)
{
    switch (state) {
    case State::absent:
        break;
    case State::pending:
        return QStringLiteral("pending");
    case State::unconfirmed:
        return QStringLiteral("unconfirmed");
    case State::refused:
        return QStringLiteral("failed");
    case State::reopened:
    case State::rebilled:
        // Both states share one stored text; stateOf tells them apart by whether the row names the
        // new sale's key.
        return QStringLiteral("reopened");
    case State::setAside:
        return QStringLiteral("set_aside");
    case State::synced:
        return QStringLiteral("synced");
    }
    // Absent has no row, and so it has no stored text.
    return {};
}

std::optional<State> stateOf(const QString &status, bool namesNewSale)
{
    if (status == QLatin1String("reopened"))
        return namesNewSale ? State::rebilled : State::reopened;
    for (const State state : allStates) {
        // Absent is skipped because it is never stored. For example, "failed" gives refused, while
        // text matching no state gives none.
        if (state != State::absent && statusText(state) == status)
            return state;
    }
    return std::nullopt;
}

QString nameOf(State state)
{
    switch (state) {
    case State::absent:
        return QStringLiteral("absent");
    case State::rebilled:
        return QStringLiteral("rebilled");
    case State::reopened:
        return QStringLiteral("reopened");
    default:
        break;
    }
    // Other states keep their stored text, so refused is named "failed".
    return statusText(state);
}

QString nameOf(Event event)
{
    switch (event) {
    case Event::written:
        return QStringLiteral("written");
    case Event::settledOnTheSpot:
        return QStringLiteral("settled on the spot");
    case Event::neverSent:
        return QStringLiteral("never sent");
    case Event::booked:
        return QStringLiteral("booked");
    case Event::refused:
        return QStringLiteral("refused");
    case Event::reopened:
        return QStringLiteral("reopened");
    case Event::setAside:
        return QStringLiteral("set aside");
    case Event::rebilled:
        return QStringLiteral("rebilled");
    case Event::rebillRefused:
        return QStringLiteral("rebill refused");
    case Event::carried:
        return QStringLiteral("carried");
    case Event::sessionEnded:
        return QStringLiteral("session ended");
    case Event::givenBack:
        return QStringLiteral("given back");
    }
    return {};
}

} // namespace tessaro::queue_moves
