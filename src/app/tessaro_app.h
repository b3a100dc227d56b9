#pragma once

#include <QWidget>

namespace tessaro {

class Navigator;
class ProviderContainer;
class SignedInSession;
struct AuthSession;

// The application root: chooses the one home screen from the session (sign-in, terms or
// shell), names the window after the company, and starts or stops the live channel and
// the background push whenever the session changes.
class TessaroApp : public QWidget
{
    Q_OBJECT

public:
    enum class Home {
        Login,
        Eula,
        Shell,
    };

    // When the root starts following the session (reading the stored one, and the
    // company name): at once, or when followSession() is called.
    enum class SessionFollowing {
        Now,
        Later,
    };

    explicit TessaroApp(ProviderContainer &container, QWidget *parent = nullptr,
                        SessionFollowing following = SessionFollowing::Now);

    // Starts following the session: the stored one is read, which needs the database
    // open, and every change of session or company name rebuilds the root. Once only.
    void followSession();
    bool isFollowingSession() const { return _following; }

    Navigator *navigator() const { return _navigator; }
    Home currentHome() const { return _currentHome; }
    // The session the shell shows; none on the sign-in and terms screens.
    SignedInSession *signedInSession() const;

    static Home homeFor(const AuthSession &session);

private:
    void build();
    void sendWindowTitle(const QString &title);
    void onSessionChanged();
    QWidget *createHome(Home home);

    ProviderContainer &_container;
    Navigator *_navigator;
    Home _currentHome = Home::Login;
    bool _following = false;
};

} // namespace tessaro
