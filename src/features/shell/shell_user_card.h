#pragma once

#include <QWidget>

#include "core/state/auth_session.h"

namespace tessaro {

// Who is signed in, at the foot of the sidebar: a round avatar with the first letter of
// the user name, the name, and the tenant with the role under it. Hidden for a session
// with neither a user name nor a tenant.
class ShellUserCard : public QWidget
{
    Q_OBJECT

public:
    explicit ShellUserCard(QWidget *parent = nullptr);

    void setSession(const AuthSession &session);

    QString avatarLetter() const { return _letter; }
    QString nameText() const { return _name; }
    QString tenantText() const { return _tenant; }

    // Whether a session has anything to show on the card.
    static bool showsFor(const AuthSession &session);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _letter;
    QString _name;
    QString _tenant;
};

} // namespace tessaro
