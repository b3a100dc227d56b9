#pragma once

#include <memory>

#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

#include "features/settings/settings_repository.h"
#include "features/shell/tst_shell_fixture.h"
#include "support/async.h"
#include "support/replies_settled.h"
#include "support/served_fixture.h"

// What the settings tests share: a signed-in administrator against the fake server,
// which answers every settings read with a small store, and a window to show a
// section in.
namespace tessaro::test::settings {

using shell::api;
using shell::dataReply;
using shell::drainNotices;
using shell::noticeTexts;

inline QJsonObject sampleCompany()
{
    return QJsonObject{{"id", 3},
                       {"name", "  Sunrise Pharma "},
                       {"businessType", "both"},
                       {"code", "SUN-4821"},
                       {"gstNumber", "27AABCU9603R1ZN"},
                       {"city", "Pune"},
                       {"bankName", "State Bank of India"}};
}

struct SettingsParts : ServedFixture
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    explicit SettingsParts(const QString &role = QStringLiteral("tenant_admin"))
    {
        signInAs(role);
        server.setReply("GET", api("/settings/company"), dataReply(sampleCompany()));
        server.setReply("PUT", api("/settings/company"), dataReply(sampleCompany()));
        server.setReply("GET", api("/settings/invoice"), dataReply(QJsonObject{}));
        server.setReply("PUT", api("/settings/invoice"), dataReply(QJsonObject{}));
        server.setReply("GET", api("/settings/warehouse"), dataReply(QJsonObject{{"racks", QJsonArray{}}}));
        server.setReply("PUT", api("/settings/warehouse"), dataReply(QJsonObject{}));
        server.setReply("GET", api("/settings/categories"), dataReply(QJsonArray{"Tablets", "Syrups"}));
        server.setReply("PUT", api("/settings/categories"), dataReply(QJsonArray{}));
        server.setReply("GET", api("/settings/users"), dataReply(QJsonArray{}));
        window->resize(1100, 760);
        window->show();
    }

    ~SettingsParts()
    {
        window.reset();
        // What the sections left to go when the window went (deferred deletes).
        runPostedEvents();
    }

    void signInAs(const QString &role)
    {
        AuthSession session = TestEnvironment::sampleSession();
        session.role = role;
        env.signIn(session);
    }

    ProviderContainer &container() { return env.container(); }
    std::shared_ptr<SettingsRepository> repository()
    {
        return container().readShared(settingsRepositoryProvider);
    }

    // Puts `widget` into the window and waits until its first load has been answered.
    template <typename Section> Section *show(Section *widget, const QString &loadPath)
    {
        widget->setParent(window.get());
        widget->resize(window->size());
        widget->show();
        waitUntil([&] { return count("GET", loadPath) >= 1; });
        // Until the answer has been taken in.
        settle(widget);
        return widget;
    }

    // Waits until every reply has reached `section` and it has taken the answer in (its
    // progress hidden, the rows it replaced gone).
    void settle(QWidget *section)
    {
        QVERIFY(waitUntilRepliesSettled(server, env.container()));
        QVERIFY(waitUntil([&] {
            auto *progress = section->findChild<QWidget *>(QStringLiteral("sectionProgress"));
            return progress && !progress->isVisible();
        }));
        runPostedEvents();
    }

    int count(const QByteArray &method, const QString &path) const
    {
        return int(server.requestsTo(method, api(path)).size());
    }

    QJsonObject lastBody(const QByteArray &method, const QString &path) const
    {
        const auto requests = server.requestsTo(method, api(path));
        return requests.isEmpty() ? QJsonObject() : requests.last().json().toObject();
    }
};
using SettingsFixture = Served<SettingsParts>;

inline void click(QWidget *button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Every control of `root` that a user can reach carries an accessible name.
inline QStringList unnamedControls(QWidget *root)
{
    QStringList unnamed;
    for (QWidget *control : root->findChildren<QWidget *>()) {
        const bool isControl = control->isVisibleTo(root)
                               && (control->inherits("QAbstractButton") || control->inherits("QLineEdit")
                                   || control->inherits("QPlainTextEdit") || control->inherits("QComboBox"));
        if (isControl && control->accessibleName().isEmpty())
            unnamed << control->objectName() + QStringLiteral(" (") + control->metaObject()->className()
                           + ')';
    }
    return unnamed;
}

} // namespace tessaro::test::settings
