#pragma once

#include <optional>

#include <QProcess>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tessaro::test {

// A CUPS scheduler of the tests' own: its configuration, spool and logs in a temporary
// folder, listening on a free loopback port, with CUPS_SERVER pointed at it so that Qt
// (and lpadmin) see only its queues. The machine's own scheduler and printers are
// never touched. Queues use the cups-pdf driver. libcups reads CUPS_SERVER once per
// process, so a test run starts one scheduler at most.
class PrivateCups
{
public:
    PrivateCups() = default;
    ~PrivateCups();

    // What scripts/install-deps.sh installs for the scheduler and is missing here (the
    // message names it), or an empty text. A missing install fails a test; a scheduler
    // that is installed but will not start may skip it.
    static QString missingInstall();
    // Starts the scheduler; the reason it cannot be had otherwise (not installed, will
    // not start), for the tests to skip with.
    std::optional<QString> start();
    // Adds a cups-pdf queue; empty `description` keeps CUPS's own (the queue's name).
    // `defaults` are the queue's own job defaults ("page-ranges-default=3-4"), which
    // every job without a value of its own takes.
    std::optional<QString> addPrinter(const QString &name, const QString &description,
                                      const QString &location, const QStringList &defaults = {});
    QString server() const;
    // The PDF files cups-pdf has written: it files a job under the PDF folder of the
    // submitting user's real home (the tests move HOME), or under the anonymous folder,
    // naming each after its job.
    static QStringList writtenPdfs();
    // The documents of every job as the scheduler received them, newest first.
    QList<QByteArray> receivedDocuments() const;
    // What the scheduler holds of the newest job named `jobName`: each of `names`
    // ("media", "copies", "page-ranges") as its text, missing when the job has none; empty
    // when there is no such job. Asked over a connection of its own.
    QMap<QString, QString> jobAttributes(const QString &jobName, const QStringList &names) const;

private:
    QString logTail() const;

    QTemporaryDir _dir;
    QProcess _scheduler;
    quint16 _port = 0;
};

} // namespace tessaro::test
