#pragma once

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QPushButton;

namespace tessaro {

class MorvaneAnimatedHeader;
class ShellNavEntry;
class ShellState;
class ShellSyncBox;
class ShellUserCard;
class SignedInSession;

// The main window's dark left column, 260 logical pixels wide: the animated header, the
// entries of the pages, then a footer with the sync box, the signed-in user and "Sign out".
// The footer always shows whole; the entries above it scroll when the window is too low.
class ShellSidebar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fixedWidth = 260;

    explicit ShellSidebar(SignedInSession &session, QWidget *parent = nullptr);

    ShellNavEntry *entry(int index) const { return _entries.value(index); }
    ShellSyncBox *syncBox() const { return _syncBox; }
    ShellUserCard *userCard() const { return _userCard; }
    MorvaneAnimatedHeader *header() const { return _header; }
    QPushButton *signOutButton() const { return _signOut; }

private:
    void render();
    // Asks first when a booking of the session got no answer.
    QCoro::Task<void> signOut();

    SignedInSession &_session;
    ShellState &_state;
    MorvaneAnimatedHeader *_header;
    QList<ShellNavEntry *> _entries;
    ShellSyncBox *_syncBox;
    ShellUserCard *_userCard;
    QPushButton *_signOut;
};

} // namespace tessaro
