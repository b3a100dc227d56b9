/*
 * Tests UsersSection against the fake server: how the user list is rendered, how the add-user and
 * reset-password dialogs check their input and what they send, the add dialog's Tab and Enter
 * order, and that toggling a user's status reloads the list. Each test registers its replies on
 * fixture.server before showing the section, because showing it issues the first GET
 * /settings/users. Request counts include that first GET, so a reload shows as a count of 2. The
 * helpers build user JSON in the shape the list endpoint returns, wait for a named dialog to
 * become visible, and collect label texts by object name.
 */
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "features/settings/users_section.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"
#include "tst_settings_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::settings;

namespace {

// Builds a user object as the list endpoint returns it. The e-mail is derived from the lower-cased
// name, so every test user gets a distinct address only if the names differ.
QJsonObject user(const QString &id, const QString &name, const QString &role, bool active)
{
    return QJsonObject{{"id", id},
                       {"fullName", name},
                       {"email", name.toLower() + "@store.in"},
                       {"role", role},
                       {"isActive", active}};
}

// The user as the server makes it from the form: with the e-mail typed.
QJsonObject madeFrom(QJsonObject user, const QString &email)
{
    user.insert("email", email);
    return user;
}

// Polls for a child dialog with this object name that is on show.
QDialog *openDialog(QWidget *section, const QString &objectName)
{
    QDialog *dialog = nullptr;
    // The lambda stores each lookup, so the result is whatever the last poll found: the visible
    // dialog, or nullptr or a still-hidden dialog if the wait ran out. Callers QVERIFY the result
    // for that reason.
    waitUntil([&] { return (dialog = section->findChild<QDialog *>(objectName)) && dialog->isVisible(); });
    return dialog;
}

// Collects the texts of every QLabel with the given object name in findChildren order, which the
// tests take to be row order.
QStringList texts(QWidget *root, const QString &objectName)
{
    QStringList found;
    for (QLabel *label : root->findChildren<QLabel *>(objectName))
        found << label->text();
    return found;
}

} // namespace

// Each slot shows a fresh UsersSection on its own fixture, so queued replies and request counts
// start clean.
class TestUsersSection : public QObject
{
    Q_OBJECT

private slots:
    void showsTheUsers();
    void emptyList();
    void addChecksTheForm_data();
    void addChecksTheForm();
    void addFailureKeepsTheDialog();
    void addOutlivesACancelledDialog();
    void resetPassword_data();
    void resetPassword();
    void toggleReloads();
    void addOpensOnTheNameAndTabFollowsTheForm();
};

// Five users cover each badge and both states. The avatar is the upper-cased first letter of the
// name, or "?" for an empty name. tenant_admin shows as Admin, and a role outside the known set,
// here cashier, is shown as Staff. Each toggle's tooltip names the action that would flip the
// current state.
void TestUsersSection::showsTheUsers()
{
    SettingsFixture fixture;
    fixture.server.setReply(
        "GET", api("/settings/users"),
        dataReply(QJsonArray{user("1", "Asha", "super_admin", true), user("2", "", "tenant_admin", true),
                             user("3", "ravi", "supervisor", false), user("4", "Meena", "pharmacist", true),
                             user("5", "Kiran", "cashier", true)}));
    auto *section = fixture.show(new UsersSection(fixture.repository()), "/settings/users");
    QCOMPARE(texts(section, "userAvatar"), (QStringList{"A", "?", "R", "M", "K"}));
    QCOMPARE(texts(section, "roleBadge"),
             (QStringList{"Super Admin", "Admin", "Supervisor", "Pharmacist", "Staff"}));
    QCOMPARE(texts(section, "statusPill"), (QStringList{"Active", "Active", "Inactive", "Active", "Active"}));
    QStringList toggles;
    for (QPushButton *button : section->findChildren<QPushButton *>("toggleUserButton"))
        toggles << button->toolTip();
    QCOMPARE(toggles, (QStringList{"Deactivate", "Deactivate", "Activate", "Deactivate", "Deactivate"}));
}

// No list reply is registered here. The section is expected to show its empty-state text while
// keeping the table itself visible.
void TestUsersSection::emptyList()
{
    SettingsFixture fixture;
    auto *section = fixture.show(new UsersSection(fixture.repository()), "/settings/users");
    QVERIFY(section->findChild<QLabel *>("noUsersText")->isVisible());
    QVERIFY(section->findChild<QWidget *>("usersTable")->isVisible());
}

// Each row gives one form and the error labels expected to be visible, in field order. Name and
// e-mail are trimmed before checking, but the password is not, so six spaces pass the
// six-character minimum. The last row also checks that the trimmed values are what goes into the
// request.
void TestUsersSection::addChecksTheForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("blank name") << "   "
                                << "a@b.in"
                                << "secret" << QStringList{"Required"};
    QTest::newRow("no @") << "Asha"
                          << "asha.store.in"
                          << "secret" << QStringList{"Valid email required"};
    QTest::newRow("five characters") << "Asha"
                                     << "a@b.in"
                                     << "12345" << QStringList{"Min 6 characters"};
    QTest::newRow("all wrong") << ""
                               << ""
                               << "" << QStringList{"Required", "Valid email required", "Min 6 characters"};
    QTest::newRow("six blanks") << "  Asha Rao "
                                << " asha@store.in "
                                << "      " << QStringList{};
}

void TestUsersSection::addChecksTheForm()
{
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QStringList, errors);
    SettingsFixture fixture;
    // The reply echoes the trimmed e-mail, as the server would on success. Rows that fail
    // validation never reach it.
    fixture.server.setReply("POST", api("/settings/users"),
                            dataReply(madeFrom(user("9", "Asha Rao", "pharmacist", true), email.trimmed())));
    auto *section = fixture.show(new UsersSection(fixture.repository()), "/settings/users");
    click(section->findChild<QPushButton *>("addUserButton"));
    QDialog *dialog = openDialog(section, "addUserDialog");
    QVERIFY(dialog);
    dialog->findChild<QLineEdit *>("fullNameField")->setText(name);
    dialog->findChild<QLineEdit *>("emailField")->setText(email);
    dialog->findChild<QLineEdit *>("passwordField")->setText(password);
    auto *role = dialog->findChild<QComboBox *>("roleBox");
    // The role box opens on staff and offers four roles. Pharmacist is then chosen, so the body
    // shows the selection is sent.
    QCOMPARE(role->currentData().toString(), "staff");
    QCOMPARE(role->count(), 4);
    role->setCurrentIndex(role->findData("pharmacist"));
    // QPointer tracks the dialog, so its deletion on success can be observed without touching a
    // dangling pointer.
    QPointer<QDialog> guard(dialog);
    click(dialog->findChild<QPushButton *>("addUserSubmitButton"));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));

    // On a refused form, each field's error label counts only while visible, nothing was posted,
    // and the dialog stays open for correction.
    if (!errors.isEmpty()) {
        QStringList shown;
        for (const QString &name : {"fullNameError", "emailError", "passwordError"}) {
            if (auto *label = dialog->findChild<QLabel *>(name); label->isVisible())
                shown << label->text();
        }
        QCOMPARE(shown, errors);
        QCOMPARE(fixture.count("POST", "/settings/users"), 0);
        QVERIFY(dialog->isVisible());
        return;
    }
    // On an accepted form, the dialog is destroyed. The body carries the trimmed name and e-mail
    // but the password exactly as typed.
    QVERIFY(waitUntil([&] { return guard.isNull(); }));
    QCOMPARE(fixture.lastBody("POST", "/settings/users"), (QJsonObject{{"fullName", "Asha Rao"},
                                                                       {"email", "asha@store.in"},
                                                                       {"password", "      "},
                                                                       {"role", "pharmacist"}}));
    // The list is loaded again after the user was added.
    QVERIFY(waitUntil([&] { return fixture.count("GET", "/settings/users") == 2; }));
}

// A 409 carrying a message makes the add fail. The section must keep the dialog, raise one error
// notice and not reload the list.
void TestUsersSection::addFailureKeepsTheDialog()
{
    SettingsFixture fixture;
    fixture.server.setReply("POST", api("/settings/users"),
                            FakeReply::json(409, QJsonObject{{"message", "Email taken"}}));
    auto *section = fixture.show(new UsersSection(fixture.repository()), "/settings/users");
    drainNotices(section);
    click(section->findChild<QPushButton *>("addUserButton"));
    QDialog *dialog = openDialog(section, "addUserDialog");
    dialog->findChild<QLineEdit *>("fullNameField")->setText("Asha");
    dialog->findChild<QLineEdit *>("emailField")->setText("a@b.in");
    dialog->findChild<QLineEdit *>("passwordField")->setText("secret");
    auto *submit = dialog->findChild<QPushButton *>("addUserSubmitButton");
    click(submit);
    // The busy label must be on show straight after the click, so the reply has not been handled
    // yet at this point.
    QCOMPARE(submit->text(), "Adding…");
    // The button is disabled while the request runs and is enabled again once the failure arrives,
    // with its normal label back.
    QVERIFY(waitUntil([&] { return submit->isEnabled(); }));
    QCOMPARE(submit->text(), "Add User");
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLineEdit *>("fullNameField")->text(), "Asha");
    const auto notices = drainNotices(section);
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().text.startsWith("Error: "), qPrintable(notices.first().text));
    // Still only the initial GET, so a failed add does not reload the list.
    QCOMPARE(fixture.count("GET", "/settings/users"), 1);
}

void TestUsersSection::addOutlivesACancelledDialog()
{
    SettingsFixture fixture;
    // The new user is answered only once the dialog is cancelled and gone.
    const auto cancelled = std::make_shared<FakeReplyGate>();
    fixture.server.setReply(
        "POST", api("/settings/users"),
        dataReply(madeFrom(user("9", "Asha", "staff", true), "a@b.in")).heldBy(cancelled));
    auto *section = fixture.show(new UsersSection(fixture.repository()), "/settings/users");
    click(section->findChild<QPushButton *>("addUserButton"));
    QPointer<QDialog> dialog = openDialog(section, "addUserDialog");
    dialog->findChild<QLineEdit *>("fullNameField")->setText("Asha");
    dialog->findChild<QLineEdit *>("emailField")->setText("a@b.in");
    dialog->findChild<QLineEdit *>("passwordField")->setText("secret");
    click(dialog->findChild<QPushButton *>("addUserSubmitButton"));
    // Two requests, the initial list GET and the held POST, prove the add is in flight before the
    // dialog is cancelled.
    QVERIFY(fixture.server.waitForRequests(2));
    click(dialog->findChild<QPushButton *>("addUserCancelButton"));
    QVERIFY(waitUntil([&] { return dialog.isNull(); }));
    // The gate is opened only after the dialog is destroyed, so handling the reply must not depend
    // on the dialog object still existing.
    cancelled->open();
    // The request still completes, and the list is loaded again.
    QVERIFY(waitUntil([&] { return fixture.count("GET", "/settings/users") == 2; }));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
}

void TestUsersSection::addOpensOnTheNameAndTabFollowsTheForm()
{
    SettingsFixture fixture;
    fixture.server.setReply("POST", api("/settings/users"), dataReply(user("9", "Asha", "staff", true)));
    auto *section = fixture.show(new UsersSection(fixture.repository()), "/settings/users");
    click(section->findChild<QPushButton *>("addUserButton"));
    QPointer<QDialog> dialog = openDialog(section, "addUserDialog");
    QVERIFY(dialog);
    // Without a window manager the dialog may never be reported active.
    QApplication::setActiveWindow(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QStringList walked;
    // Six Tab presses record six focus stops, starting from the control focused when the dialog
    // opens. The test expects that to be the name field, followed by the Cancel then Add buttons
    // after the role box.
    for (int step = 0; step < 6; ++step) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        walked << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(walked, (QStringList{"fullNameField", "emailField", "passwordField", "roleBox",
                                  "addUserCancelButton", "addUserSubmitButton"}));
    // Enter walks the fields and sends the form from the last one.
    dialog->findChild<QLineEdit *>("fullNameField")->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "Asha");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "a@b.in");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "secret");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Return in the password field moves focus to the role box rather than submitting. Only Return
    // on the role box, the last field, sends the POST.
    QCOMPARE(QApplication::focusWidget()->objectName(), "roleBox");
    QCOMPARE(fixture.count("POST", "/settings/users"), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return fixture.count("POST", "/settings/users") == 1; }));
    // The e-mail typed key by key is what goes into the request body.
    QCOMPARE(fixture.lastBody("POST", "/settings/users").value("email").toString(), "a@b.in");
}

// Unlike the add form, the new password is not trimmed: " abc def " is nine characters and is sent
// as typed. The five-character case is refused locally with an error notice.
void TestUsersSection::resetPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("notice");
    QTest::newRow("five characters") << "abcde" << false << "Min 6 characters";
    QTest::newRow("six") << "abcdef" << true << "Password reset!";
    QTest::newRow("blanks kept") << " abc def " << true << "Password reset!";
}

void TestUsersSection::resetPassword()
{
    QFETCH(QString, password);
    QFETCH(bool, sent);
    QFETCH(QString, notice);
    SettingsFixture fixture;
    fixture.server.setReply("GET", api("/settings/users"),
                            dataReply(QJsonArray{user("u-7", "Ravi", "staff", true)}));
    fixture.server.setReply("PUT", api("/settings/users/u-7/password"), dataReply(QJsonObject{}));
    auto *section = fixture.show(new UsersSection(fixture.repository()), "/settings/users");
    drainNotices(section);
    click(section->findChild<QPushButton *>("resetPasswordButton"));
    QDialog *dialog = openDialog(section, "resetPasswordDialog");
    QVERIFY(dialog);
    // The dialog title ends with the name of the user being reset.
    QCOMPARE(dialog->windowTitle(), "Reset Password — Ravi");
    QPointer<QDialog> guard(dialog);
    dialog->findChild<QLineEdit *>("newPasswordField")->setText(password);
    click(dialog->findChild<QPushButton *>("resetSubmitButton"));
    // A reset that is sent is waited for; one that is refused has had the time to go out.
    if (sent)
        QVERIFY(waitUntil([&] { return fixture.count("PUT", "/settings/users/u-7/password") >= 1; }));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    const int requests = fixture.count("PUT", "/settings/users/u-7/password");
    QCOMPARE(requests, sent ? 1 : 0);
    // A sent reset closes the dialog and puts the password verbatim under newPassword.
    if (sent) {
        QVERIFY(waitUntil([&] { return guard.isNull(); }));
        QCOMPARE(fixture.lastBody("PUT", "/settings/users/u-7/password"),
                 (QJsonObject{{"newPassword", password}}));
        // The list is not loaded again.
        QCOMPARE(fixture.count("GET", "/settings/users"), 1);
    } else {
        // A refused reset keeps the dialog open for another try.
        QVERIFY(guard && guard->isVisible());
    }
    const auto notices = drainNotices(section);
    // Exactly one notice in both paths, and its kind tells success from refusal.
    QCOMPARE(noticeTexts(notices), QStringList{notice});
    QCOMPARE(notices.first().kind, sent ? NoticeKind::Success : NoticeKind::Error);
}

void TestUsersSection::toggleReloads()
{
    SettingsFixture fixture;
    // The three queued list replies are used in order: the initial load, the reload after the
    // first toggle and the reload after the second. The third toggle fails, so no fourth reply is
    // needed.
    fixture.server.enqueue("GET", api("/settings/users"),
                           dataReply(QJsonArray{user("u-7", "Ravi", "staff", true)}));
    fixture.server.enqueue("GET", api("/settings/users"),
                           dataReply(QJsonArray{user("u-7", "Ravi", "staff", false)}));
    fixture.server.enqueue("GET", api("/settings/users"),
                           dataReply(QJsonArray{user("u-7", "Ravi", "staff", true)}));
    fixture.server.setReply("PUT", api("/settings/users/u-7/toggle"), dataReply(QJsonObject{}));
    auto *section = fixture.show(new UsersSection(fixture.repository()), "/settings/users");
    QCOMPARE(section->findChild<QPushButton *>("toggleUserButton")->toolTip(), "Deactivate");

    click(section->findChild<QPushButton *>("toggleUserButton"));
    // The section reloads the list after a successful toggle rather than flipping the row locally,
    // so the new state comes from the second reply.
    QVERIFY(waitUntil([&] { return fixture.count("GET", "/settings/users") == 2; }));
    QVERIFY(waitUntil([&] { return texts(section, "statusPill") == QStringList{"Inactive"}; }));
    QCOMPARE(section->findChild<QPushButton *>("toggleUserButton")->toolTip(), "Activate");

    click(section->findChild<QPushButton *>("toggleUserButton"));
    QVERIFY(waitUntil([&] { return texts(section, "statusPill") == QStringList{"Active"}; }));
    // Both successful toggles reached the server, one PUT each.
    QCOMPARE(fixture.count("PUT", "/settings/users/u-7/toggle"), 2);

    // A failed toggle reports and does not reload.
    fixture.server.setReply("PUT", api("/settings/users/u-7/toggle"),
                            FakeReply::json(400, QJsonObject{{"message", "No"}}));
    drainNotices(section);
    click(section->findChild<QPushButton *>("toggleUserButton"));
    // Waits for the notice bar to show, because the failure reply arrives asynchronously.
    QVERIFY(waitUntil([&] { return NoticeBar::of(section) && NoticeBar::of(section)->isShowingNotice(); }));
    QVERIFY(drainNotices(section).first().text.startsWith("Failed: "));
    // Still three GETs, so the failed toggle did not reload.
    QCOMPARE(fixture.count("GET", "/settings/users"), 3);
}

TESSARO_TEST(TestUsersSection)
#include "tst_users_section.moc"
