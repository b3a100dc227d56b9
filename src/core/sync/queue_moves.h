#pragma once

#include <optional>

#include <QString>

#include "core/storage/local_db.h"

namespace tessaro::queue_moves {

// Where a queued row (a sale or a booking) stands. Each state but `absent` and
// `rebilled` is one status text on disk, which older clients and older files read too.
enum class State {
    // No row: not written yet, or taken out once its own answer settled it.
    absent,
    // "pending": the server cannot have seen it; it goes with a push of queued bills.
    pending,
    // "unconfirmed": the server may have taken it; it goes again only under its own key.
    unconfirmed,
    // "failed": refused by the server, or not sendable as it is; the clerk settles it.
    refused,
    // "reopened" naming no new sale: its lines are on a counter (or were, before a
    // crash, a sign-out or a restart); the clerk has still to settle it.
    reopened,
    // "reopened" naming the key of the new sale that took its lines: settled.
    rebilled,
    // "set_aside": the clerk set it aside with a word: settled.
    setAside,
    // "synced": booked by the server: settled.
    synced,
};

// What happens to a row: an answer about its key, or one of the clerk's acts.
enum class Event {
    // The row is written before its request leaves.
    written,
    // The answer to its own request settled it on the spot (booked, or refused while the
    // bill is still on its counter): the row goes.
    settledOnTheSpot,
    // No byte of its own request left this computer.
    neverSent,
    // The server booked it, by a resend or a push.
    booked,
    // The server refused it, by a resend or a push, or it cannot be sent as it is.
    refused,
    // The clerk put its lines back on a counter.
    reopened,
    // The clerk set it aside with a word.
    setAside,
    // The new sale made of its lines was written, under a key of its own.
    rebilled,
    // That new sale was refused on the spot: its lines stay on the counter, and this
    // row is again the bill to settle.
    rebillRefused,
    // A fresh start copied it into a new file.
    carried,
    // The session ended (a sign-out, a crash, a closed window): whatever was on a
    // counter is listed again.
    sessionEnded,
    // Its lines left the counter without a sale (thrown away, or the counter closed): it
    // is a refused bill again, with its reason.
    givenBack,
};

inline constexpr State allStates[] = {State::absent,   State::pending,  State::unconfirmed, State::refused,
                                      State::reopened, State::rebilled, State::setAside,    State::synced};
inline constexpr Event allEvents[] = {Event::written,  Event::settledOnTheSpot, Event::neverSent,
                                      Event::booked,   Event::refused,          Event::reopened,
                                      Event::setAside, Event::rebilled,         Event::rebillRefused,
                                      Event::carried,  Event::sessionEnded,     Event::givenBack};

// Where the clerk may find a row in each state.
enum class Shown {
    // Nowhere: there is no row, or it is settled.
    nothing,
    // Told as waiting for the server ("do not bill it again").
    waiting,
    // In the refused list.
    refusedList,
    // On the counter that reopened it in this session; in the refused list otherwise.
    counterOrRefusedList,
};

// The state `event` moves `from` to; none when the table holds no such move, which the
// caller then refuses.
std::optional<State> move(State from, Event event);
// True when some event moves `from` to `to`.
bool allows(State from, State to);
Shown shown(State state);
// True while the clerk has still to settle a row in `state`: such a row is kept on disk
// and carried by every fresh start.
bool unsettled(State state);

// How far along its way a row in `state` has gone: waiting for the server, sent without
// an answer, refused, reopened on a counter, settled (booked, set aside or billed again,
// all alike). Every move goes forward or stays, save a request found never to have left
// (sent without an answer, then waiting again), a new sale refused on the spot (which
// gives a rebilled row back to its counter), a reopened bill whose lines left its counter
// (refused again) and a row taken out by its own answer: of
// two copies of one row in two files, the one further along is taken as the later word
// on it (a copy the server may have seen goes again only under its own key). `absent`
// comes before all.
int progress(State state);

// The room on the disk the write of `event` stands in: a row written ahead of its
// request needs the room kept to settle it; a write that settles or keeps a row may use
// that room; a copy into a new file neither.
LocalDb::Room roomOf(Event event);

// The status text of `state` on disk ("reopened" for both reopened states); empty for
// `absent`.
QString statusText(State state);
// The state a row's status text stands for, with whether a "reopened" row names the
// new sale that took its lines; none for a text this client does not know.
std::optional<State> stateOf(const QString &status, bool namesNewSale = false);
// The state's name for a log line.
QString nameOf(State state);
QString nameOf(Event event);

} // namespace tessaro::queue_moves
