#pragma once

#include <QStringList>

class QWidget;

namespace tessaro {

// Marks `dialog` as sending work to the server (true) or done with it (false), so that
// a sign-out meanwhile can tell the user which work it cut off.
void markDialogWorkUnderWay(QWidget *dialog, bool underWay);

// Marks `dialog` as one of the program's, not of the session: closeSessionDialogs leaves
// it open, as a question about the database file does (its answer decides whether the
// program goes on, so nothing but the user's answer may close it).
void keepPastSessionEnd(QWidget *dialog);

// Closes every dialog on show over `window` (and every one without a parent), inner
// ones first, as the session that opened them ends: none outlives it over the sign-in
// screen, holding the state of a page that is gone; those kept past the session's end
// (keepPastSessionEnd) stay. A dialog that refuses to close by itself (work under way)
// is closed all the same. Returns the titles of the dialogs that were closed while
// their work was under way.
QStringList closeSessionDialogs(QWidget *window);

// What the sign-in screen says after `cutOff` (from closeSessionDialogs) was lost.
QString cutOffWorkNotice(const QStringList &cutOff);

} // namespace tessaro
