#pragma once

#include <memory>

#include <QAbstractButton>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

#include "core/network/connectivity.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/session/shell_state.h"
#include "features/session/signed_in_session.h"
#include "features/shell/shell_screen.h"
#include "shared/widgets/notice_bar.h"
#include "support/replies_settled.h"
#include "support/async.h"
#include "support/medicine_replies.h"
#include "support/served_fixture.h"

// What the shell tests share: a signed-in client against the fake server, with the
// server's usual answers to the calls the shell makes when it opens.
namespace tessaro::test::shell {

inline QString api(const QString &path)
{
    return QStringLiteral("/api/v1") + path;
}

inline FakeReply dataReply(const QJsonValue &data)
{
    return FakeReply::json(200, QJsonObject{{"success", true}, {"data", data}});
}

inline QJsonObject customer(qint64 id, const QString &name, const QString &type, const QString &phone = {})
{
    QJsonObject json{{"id", double(id)}, {"name", name}, {"customerType", type}};
    if (!phone.isEmpty())
        json.insert("phone", phone);
    return json;
}

// The server's usual answers to the calls the shell makes when it opens.
inline void scriptUsualReplies(FakeHttpServer &server)
{
    server.setReply("GET", api("/branches"), dataReply(QJsonArray{QJsonObject{{"id", 4}, {"name", "Main"}}}));
    server.setReply("GET", api("/customers"),
                    dataReply(QJsonArray{customer(11, "Ravi Kumar", "retail", "9000000001"),
                                         customer(12, "Walk-in Customer", "retail", "9845012345"),
                                         customer(13, "City Pharma", "wholesale")}));
    server.setReply(
        "GET", api("/doctors"),
        dataReply(QJsonArray{QJsonObject{{"id", 21}, {"name", "Dr. Mehta"}, {"label", "Dr. Mehta (Cardio)"}},
                             QJsonObject{{"id", 22}, {"name", "Dr. Iyer"}}}));
    server.setReply("GET", api("/suppliers"),
                    dataReply(QJsonArray{QJsonObject{{"id", 31}, {"name", "Apex Distributors"}}}));
    server.setReply("GET", api("/invoices/summary"),
                    dataReply(QJsonObject{{"invoiceCount", 7}, {"nextInvoiceNumber", "INV-0008"}}));
    server.setReply(
        "GET", api("/settings/warehouse"),
        dataReply(QJsonObject{{"racks", QJsonArray{QJsonObject{{"name", "R1"}, {"shelves", 5}}}}}));
    server.setReply("GET", api("/settings/categories"), dataReply(QJsonArray{"Tablets", "Syrups"}));
    server.setReply("GET", api("/settings/company"), dataReply(QJsonObject{{"name", "Rao Medicals"}}));
    server.setReply("GET", api("/medicines"), FakeReply::json(200, medicinePageReply({"Azee", "Dolo 650"})));
    server.setReply("GET", api("/reports/dashboard-summary"), dataReply(QJsonObject()));
}

// The usual answers, and an empty first page for every list the other pages load.
inline void scriptPageReplies(FakeHttpServer &server)
{
    scriptUsualReplies(server);
    const QJsonObject emptyPage{
        {"success", true},
        {"data", QJsonArray()},
        {"pagination", QJsonObject{{"page", 1}, {"limit", 20}, {"total", 0}, {"totalPages", 0}}}};
    for (const char *path :
         {"/invoices", "/purchase-returns", "/online-orders", "/print/printers",
          "/purchases/b2b-orders/partners", "/purchases/b2b-orders/partners/pending",
          "/purchases/b2b-orders/outgoing", "/purchases/b2b-orders/incoming", "/settings/users"})
        server.setReply("GET", api(QString::fromLatin1(path)), FakeReply::json(200, emptyPage));
    server.setReply("GET", api("/settings/invoice"), dataReply(QJsonObject()));
}

// A doctor's commission report for the day with one unpaid bill of `owed` commission.
inline QJsonObject commissionReport(double owed)
{
    return QJsonObject{{"summary", QJsonObject{{"totalSales", 1000},
                                               {"outstandingCommissions", owed},
                                               {"settledCommissions", 0},
                                               {"recordCount", 1}}},
                       {"records", QJsonArray{QJsonObject{{"invoiceNumber", "INV-1"},
                                                          {"date", "2026-12-14T09:00:00Z"},
                                                          {"totalAmount", owed * 20},
                                                          {"doctorName", "Dr. Mehta"},
                                                          {"commissionRate", 5},
                                                          {"commissionAmount", owed},
                                                          {"commissionSettled", false}}}}};
}

// A pending request between partners of one line, as both lists hold it.
inline QJsonObject partnerRequest()
{
    return {{"id", 201},
            {"requestNumber", "REQ-201"},
            {"status", "PENDING"},
            {"requestedAt", "2026-12-14T09:30:00.000Z"},
            {"supplier", QJsonObject{{"name", "Apex Pharma"}}},
            {"retailer", QJsonObject{{"name", "Rao Medicals"}}},
            {"items", QJsonArray{QJsonObject{{"id", 1}, {"medicineName", "Dolo 650"}, {"requestedQty", 10}}}}};
}

// The machine's network as a test wants it.
class FixedConnectivity : public Connectivity
{
public:
    QList<ConnectionKind> kinds{ConnectionKind::ethernet};
    QList<ConnectionKind> connections() override { return kinds; }
};

struct ShellParts : ServedFixture
{
    std::shared_ptr<FixedConnectivity> network = std::make_shared<FixedConnectivity>();

    explicit ShellParts(const std::optional<QString> &businessType = QStringLiteral("pharmacy"),
                        const QString &role = QStringLiteral("tenant_admin"))
    {
        env.container().overrideValue<Connectivity>(connectivityProvider, network);
        AuthSession session = TestEnvironment::sampleSession();
        session.businessType = businessType;
        session.role = role;
        signIn(session);
        scriptUsualReplies();
        server.clearRequests();
    }

    // Loads still under way (the medicine list reads the stored session between its
    // steps) end before the database and the credential store go: the environment
    // drains them as it goes.

    void signIn(const AuthSession &session) { env.signIn(session); }

    ProviderContainer &container() { return env.container(); }

    void scriptUsualReplies() { shell::scriptUsualReplies(server); }

    // A shell shown in its own window, as the root shows it.
    std::unique_ptr<ShellScreen> openShell()
    {
        auto shell = std::make_unique<ShellScreen>(std::make_unique<SignedInSession>(container()));
        shell->resize(1400, 900);
        shell->show();
        return shell;
    }

    int count(const QString &path) const { return int(server.requestsTo("GET", api(path)).size()); }

    // Waits until the lookups the shell loads when it opens have been applied.
    static bool lookupsLoaded(ShellScreen &shell)
    {
        return waitUntil([&] { return !shell.state().lookups().fields().categories.isEmpty(); });
    }

    // Waits until `loads` loads of the lookups have asked for their last list, and for
    // the answer to be taken in.
    bool lookupLoadsDone(int loads)
    {
        const bool done = waitUntil([&] { return count("/settings/categories") == loads; });
        return done && waitUntilRepliesSettled(server, container());
    }
};
using ShellFixture = Served<ShellParts>;

struct ShownNotice
{
    QString text;
    NoticeKind kind;
};

// The notices of the shell's window in the order they are shown, the one on show
// first; each is put away to bring on the next.
inline QList<ShownNotice> drainNotices(QWidget *shell)
{
    QList<ShownNotice> shown;
    NoticeBar *bar = NoticeBar::of(shell);
    while (bar && bar->isShowingNotice()) {
        shown.append({bar->currentText(), bar->currentKind()});
        bar->dismissCurrent();
    }
    return shown;
}

// From now on, the text of every notice shown in the shell's window joins `notices`.
inline void collectNotices(QWidget *shell, QStringList &notices)
{
    NoticeBar::show(shell, QStringLiteral("ready"), NoticeKind::Neutral, 1);
    QObject::connect(NoticeBar::of(shell), &NoticeBar::noticeShown, shell,
                     [&notices](const QString &text) { notices << text; });
}

inline QStringList noticeTexts(const QList<ShownNotice> &notices)
{
    QStringList texts;
    for (const ShownNotice &notice : notices)
        texts << notice.text;
    return texts;
}

// The dialog the shell opened, once it is there.
inline QDialog *waitForDialog(QWidget *shell, const QString &objectName)
{
    QDialog *dialog = nullptr;
    waitUntil([&] {
        dialog = shell->findChild<QDialog *>(objectName);
        return dialog && dialog->isVisible();
    });
    return dialog;
}

inline void press(QWidget *parent, const QString &buttonName)
{
    auto *button = parent->findChild<QAbstractButton *>(buttonName);
    QVERIFY2(button, qPrintable(buttonName));
    QVERIFY2(button->isEnabled(), qPrintable(buttonName));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace tessaro::test::shell
