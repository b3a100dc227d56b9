/*
 * Runs a private cupsd out of a QTemporaryDir. start() checks the install, picks a loopback port
 * and writes cupsd.conf and cups-files.conf with every path inside the folder. It then runs the
 * scheduler in the foreground, polls until it accepts connections and sets CUPS_SERVER.
 * addPrinter() then creates cups-pdf queues through lpadmin. receivedDocuments(), jobAttributes()
 * and writtenPdfs() read back what jobs left in the spool, in the scheduler and in the cups-pdf
 * output folders. logTail() appends the end of the error log to failure messages, and the
 * destructor stops the scheduler.
 */
#include "support/private_cups.h"

#include <pwd.h>
#include <unistd.h>

#include <cups/cups.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "support/required_program.h"

namespace tessaro::test {

namespace {

const QString cupsPdfPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

QString findTool(const QString &name)
{
    return findProgram(name);
}

bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    // An empty text still succeeds, since write() then returns 0; only a failed open or a failed
    // write gives false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

quint16 freePort()
{
    // Port 0 lets the system choose a free port, which is read back. The probe closes as it goes
    // out of scope, which frees the port for cupsd to bind. A result of 0 means no port could be
    // had.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

PrivateCups::~PrivateCups()
{
    // terminate() sends SIGTERM; the scheduler is killed if it has not gone within five seconds.
    if (_scheduler.state() != QProcess::NotRunning) {
        _scheduler.terminate();
        if (!_scheduler.waitForFinished(5000)) {
            _scheduler.kill();
            _scheduler.waitForFinished(2000);
        }
    }
}

QString PrivateCups::server() const
{
    return QStringLiteral("127.0.0.1:%1").arg(_port);
}

QString PrivateCups::missingInstall()
{
    if (QString missing = missingProgram({QStringLiteral("cupsd"), QStringLiteral("lpadmin")});
        !missing.isEmpty())
        return missing;
    if (!QFile::exists(cupsPdfPpd))
        return QStringLiteral("the cups-pdf driver (%1) is not installed: run scripts/install-deps.sh")
            .arg(cupsPdfPpd);
    return {};
}

std::optional<QString> PrivateCups::start()
{
    if (QString missing = missingInstall(); !missing.isEmpty())
        return missing;
    const QString cupsd = findTool(QStringLiteral("cupsd"));
    if (!_dir.isValid())
        return QStringLiteral("no temporary folder for the scheduler");
    _port = freePort();
    if (_port == 0)
        return QStringLiteral("no free loopback port for the scheduler");

    const QDir root(_dir.path());
    // mkpath also creates missing parents and leaves existing folders as they are.
    for (const char *sub : {"spool", "spool/tmp", "cache", "state", "log"})
        root.mkpath(QString::fromLatin1(sub));
    // Open to anyone on the loopback port: only this test run talks to it.
    const QString cupsdConf =
        QStringLiteral("Listen 127.0.0.1:%1\n"
                       "LogLevel warn\n"
                       "WebInterface No\n"
                       // The documents as the queues received them stay in the spool,
                       // for the tests to read.
                       "PreserveJobFiles Yes\n"
                       "Browsing No\n"
                       "DefaultAuthType None\n"
                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Policy default>\n  <Limit All>\n    Order allow,deny\n"
                       "    Allow all\n  </Limit>\n</Policy>\n")
            .arg(_port);
    // Every file the scheduler writes lies under the temporary folder; each %1 is the same root
    // path.
    QString filesConf = QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                                       "CacheDir %1/cache\nStateDir %1/state\nAccessLog %1/log/access_log\n"
                                       "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n")
                            .arg(root.path());
    // Run by a developer rather than root, the scheduler keeps to that user.
    if (::geteuid() != 0) {
        // USER is preferred and LOGNAME is the fallback; with neither set, no User line is
        // written.
        const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
        if (!user.isEmpty())
            filesConf += QStringLiteral("User %1\n").arg(user);
        // The group is written as the numeric effective gid, for example "Group 1000" and
        // "SystemGroup 1000", so it needs no name in the group database.
        filesConf += QStringLiteral("Group %1\nSystemGroup %1\n").arg(::getegid());
    } else {
        filesConf += QStringLiteral("SystemGroup root\n");
    }
    if (!writeFile(root.filePath(QStringLiteral("cupsd.conf")), cupsdConf)
        || !writeFile(root.filePath(QStringLiteral("cups-files.conf")), filesConf))
        return QStringLiteral("cannot write the scheduler's configuration");

    // cupsd's standard output and error come back as one stream, which goes into the failure
    // message when it does not listen.
    _scheduler.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground, so this QProcess is the scheduler itself and can stop it;
    // -c and -s name the two configuration files.
    _scheduler.start(cupsd,
                     {QStringLiteral("-f"), QStringLiteral("-c"), root.filePath(QStringLiteral("cupsd.conf")),
                      QStringLiteral("-s"), root.filePath(QStringLiteral("cups-files.conf"))});
    if (!_scheduler.waitForStarted(5000))
        return QStringLiteral("cupsd did not start: ") + _scheduler.errorString();

    QDeadlineTimer deadline(10000);
    bool listening = false;
    // The loop also ends when cupsd exits, so a scheduler that rejects its configuration fails at
    // once rather than after ten seconds.
    while (!deadline.hasExpired() && _scheduler.state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, _port);
        if (socket.waitForConnected(200)) {
            listening = true;
            break;
        }
        QTest::qWait(100); // a polling step until cupsd listens; the deadline is generous
    }
    if (!listening)
        return QStringLiteral("cupsd did not listen on port %1: %2 %3")
            .arg(_port)
            .arg(QString::fromLocal8Bit(_scheduler.readAll()), logTail());
    // Set only once cupsd listens, so a failed start leaves the variable as it was.
    qputenv("CUPS_SERVER", server().toLatin1());
    return std::nullopt;
}

std::optional<QString> PrivateCups::addPrinter(const QString &name, const QString &description,
                                               const QString &location, const QStringList &defaults)
{
    // The device URI cups-pdf:/ hands each job to the cups-pdf backend, with the PPD at
    // cupsPdfPpd; -E after -p enables the queue and has it accept jobs.
    QStringList arguments = {QStringLiteral("-h"), server(),
                             QStringLiteral("-p"), name,
                             QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                             QStringLiteral("-P"), cupsPdfPpd,
                             QStringLiteral("-E")};
    if (!description.isEmpty())
        arguments << QStringLiteral("-D") << description;
    if (!location.isEmpty())
        arguments << QStringLiteral("-L") << location;
    // Each default becomes its own option pair, for example "-o" "copies-default=2".
    for (const QString &value : defaults)
        arguments << QStringLiteral("-o") << value;
    QProcess lpadmin;
    lpadmin.setProcessChannelMode(QProcess::MergedChannels);
    lpadmin.start(findTool(QStringLiteral("lpadmin")), arguments);
    // Fifteen seconds at most; the failure message carries lpadmin's own output and the end of the
    // scheduler's log.
    if (!lpadmin.waitForFinished(15000) || lpadmin.exitStatus() != QProcess::NormalExit
        || lpadmin.exitCode() != 0)
        return QStringLiteral("lpadmin failed: ") + QString::fromLocal8Bit(lpadmin.readAll()) + logTail();
    return std::nullopt;
}

QStringList PrivateCups::writtenPdfs()
{
    QStringList files;
    // The home comes from the password database rather than HOME, which the tests move;
    // QDir::homePath() is used only when the user has no entry.
    const passwd *user = ::getpwuid(::geteuid());
    const QString home = user ? QString::fromLocal8Bit(user->pw_dir) : QDir::homePath();
    for (const QString &folder :
         {home + QStringLiteral("/PDF"), QStringLiteral("/var/spool/cups-pdf/ANONYMOUS")}) {
        const QDir dir(folder);
        // Only regular files ending in .pdf are taken, folder by folder; a folder that does not
        // exist adds nothing.
        for (const QString &name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files))
            files << dir.filePath(name);
    }
    return files;
}

QList<QByteArray> PrivateCups::receivedDocuments() const
{
    QList<QByteArray> documents;
    const QDir spool(QDir(_dir.path()).filePath(QStringLiteral("spool")));
    // Only names starting with "d" are taken, which is how the scheduler names spooled documents.
    // QDir::Time sorts by modification time, newest first.
    for (const QString &name : spool.entryList({QStringLiteral("d*")}, QDir::Files, QDir::Time)) {
        QFile file(spool.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            documents.append(file.readAll());
    }
    return documents;
}

QMap<QString, QString> PrivateCups::jobAttributes(const QString &jobName, const QStringList &names) const
{
    QMap<QString, QString> found;
    // A connection of its own, over IPv4 to the private port, unencrypted and blocking, with a
    // five-second timeout.
    http_t *http =
        httpConnect2("127.0.0.1", _port, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (!http)
        return found;
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    // job-id and job-name are always requested, since the newest job is chosen by them. The
    // QByteArrays in `asked` must outlive askedNames, which points into them.
    QList<QByteArray> asked{QByteArrayLiteral("job-id"), QByteArrayLiteral("job-name")};
    for (const QString &name : names)
        asked.append(name.toUtf8());
    QList<const char *> askedNames;
    for (const QByteArray &name : std::as_const(asked))
        askedNames.append(name.constData());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(askedNames.size()),
                  nullptr, askedNames.data());
    // cupsDoRequest takes ownership of the request and frees it, so only the response is deleted
    // below.
    ipp_t *response = cupsDoRequest(http, request, "/");
    int newest = 0;
    QMap<QString, QString> job;
    int jobId = 0;
    QString name;
    // Each job's attributes form a group of their own, a separator between them.
    const auto endOfJob = [&] {
        // A later group with the same name and a higher job-id replaces the choice; jobs 3 and 7
        // both named "report" give job 7's attributes.
        if (name == jobName && jobId > newest) {
            newest = jobId;
            found = job;
        }
        job.clear();
        jobId = 0;
        name.clear();
    };
    for (ipp_attribute_t *attribute = ippFirstAttribute(response); attribute;
         attribute = ippNextAttribute(response)) {
        // A nameless attribute separates two groups and closes the job before it.
        if (!ippGetName(attribute)) {
            endOfJob();
            continue;
        }
        if (ippGetGroupTag(attribute) != IPP_TAG_JOB)
            continue;
        const QString attributeName = QString::fromUtf8(ippGetName(attribute));
        char text[1024];
        // Every value is rendered as text into a fixed 1024-byte buffer; a copies value of 2
        // becomes "2".
        ippAttributeString(attribute, text, sizeof(text));
        if (attributeName == QLatin1String("job-id"))
            jobId = ippGetInteger(attribute, 0);
        else if (attributeName == QLatin1String("job-name"))
            name = QString::fromUtf8(text);
        else
            job.insert(attributeName, QString::fromUtf8(text));
    }
    // The last job has no separator after it, so it is closed here.
    endOfJob();
    ippDelete(response);
    httpClose(http);
    return found;
}

QString PrivateCups::logTail() const
{
    QFile log(QDir(_dir.path()).filePath(QStringLiteral("log/error_log")));
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray text = log.readAll();
    // At most the last 600 bytes, enough to show the latest errors in a failure message.
    return QString::fromLocal8Bit(text.right(600));
}

} // namespace tessaro::test
