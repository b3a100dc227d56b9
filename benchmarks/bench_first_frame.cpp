#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/real_client.h"

using namespace tessaro::test;

// From the start of a process to its first window's first painted frame, for the real
// client and for a bare Qt program that shows an empty window of the same size, with and
// without one line of text, started in turns under a virtual X server with each started
// program on one core; see "Benchmarks" in the README.
namespace {

constexpr int timeoutMs = 30000;

// One start: the clock from just before the start to the first frame, and the processor
// time the program used until then.
struct FirstFrame
{
    double wallMs = -1;
    double cpuMs = -1;
};

struct Program
{
    const char *name;
    QString path;
    QStringList arguments;
    QList<double> wallMs;
    QList<double> cpuMs;
};

qint64 steadyNanoseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::nanoseconds(now).count();
}

int fail(const QString &text)
{
    std::fprintf(stderr, "bench_first_frame: %s\n", qPrintable(text));
    return 1;
}

int settingValue(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value >= 0 ? value : fallback;
}

// The environment of both programs: the display, a home of their own (so the client
// opens its own database), no credential store, and a server address nobody answers:
// nothing before the first frame may need the server.
QProcessEnvironment environmentFor(const VirtualDisplay &display, const QTemporaryDir &home, QString *error)
{
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString envFile = home.path() + QStringLiteral("/server.env");
    QFile env(envFile);
    if (!env.open(QIODevice::WriteOnly)
        || env.write("API_BASE_URL=http://127.0.0.1:9/api/v1\nSOCKET_URL=http://127.0.0.1:9\n") < 0)
        *error = QStringLiteral("cannot write %1").arg(envFile);
    env.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("TESSARO_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    environment.insert(QStringLiteral("TESSARO_ENV_FILE"), envFile);
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=%1/no-bus").arg(home.path()));
    return environment;
}

// `program` started pinned to `cpu`, until its first frame; a negative time with `error`
// set when it gives none.
FirstFrame firstFrame(const Program &program, const QProcessEnvironment &environment, int cpu, QString *error)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setChildProcessModifier([cpu] {
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        CPU_SET(cpu, &cpus);
        sched_setaffinity(0, sizeof cpus, &cpus);
    });
    const qint64 started = steadyNanoseconds();
    process.start(program.path, program.arguments);
    if (!process.waitForFinished(timeoutMs) && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(3000);
        *error =
            QStringLiteral("%1 did not end within %2 s").arg(program.path, QString::number(timeoutMs / 1000));
        return {};
    }
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 5 && words[0] == "first" && words[1] == "frame" && words[3] == "cpu")
            return {double(words[2].toLongLong() - started) / 1e6, double(words[4].toLongLong()) / 1e6};
    }
    *error =
        QStringLiteral("%1 showed no first frame (%2, exit status %3): %4")
            .arg(program.path,
                 process.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                             : QStringLiteral("ended"),
                 QString::number(process.exitCode()), QString::fromLocal8Bit(process.readAllStandardError()));
    return {};
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QString range(const QList<double> &values, const char *unit)
{
    const auto [least, most] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("median %1%4 (%2 to %3)")
        .arg(QString::number(median(values), 'f', 2), QString::number(*least, 'f', 2),
             QString::number(*most, 'f', 2), QString::fromLatin1(unit));
}

QList<double> ratios(const QList<double> &values, const QList<double> &bases)
{
    QList<double> result;
    for (qsizetype i = 0; i < values.size(); ++i)
        result << values[i] / bases[i];
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, settingValue("FIRST_FRAME_RUNS", 15));
    const int cpu = settingValue("FIRST_FRAME_CPU", 0);
    const QSize screen(1366, 768);
    const QString yardstick =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_first_frame_bare"));
    QList<Program> programs{{"bare window", yardstick, {}, {}, {}},
                            {"one line", yardstick, {QStringLiteral("--one-line")}, {}, {}},
                            {"client", RealClient::executable(), {}, {}, {}}};
    // Another build of the client, measured in the same rounds: a before and after
    // under the same load.
    if (const QString other = qEnvironmentVariable("FIRST_FRAME_OTHER_CLIENT"); !other.isEmpty())
        programs.append({"other client", other, {}, {}, {}});

    VirtualDisplay display;
    QString error;
    if (!display.start(&error, screen))
        return fail(error);
    QTemporaryDir home;
    const QProcessEnvironment environment = environmentFor(display, home, &error);
    if (!error.isEmpty())
        return fail(error);
    std::printf("Xvfb %s at %dx%d; each program pinned to CPU %d; %d rounds after one unmeasured round\n",
                qPrintable(display.name()), screen.width(), screen.height(), cpu, runs);
    for (const Program &program : programs)
        std::printf("%-13s %s\n", program.name,
                    qPrintable((QStringList{program.path} + program.arguments).join(u' ')));

    // The unmeasured round creates the client's database and brings the programs' files
    // into memory, as a start on a counter PC finds them.
    for (const Program &program : programs) {
        if (firstFrame(program, environment, cpu, &error).wallMs < 0)
            return fail(error);
    }
    std::printf("round, then per program: ms to the first frame / ms of processor time\n");
    for (int run = 1; run <= runs; ++run) {
        std::printf("%4d", run);
        for (Program &program : programs) {
            const FirstFrame shown = firstFrame(program, environment, cpu, &error);
            if (shown.wallMs < 0)
                return fail(error);
            program.wallMs << shown.wallMs;
            program.cpuMs << shown.cpuMs;
            std::printf("   %7.1f / %6.1f", shown.wallMs, shown.cpuMs);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    // The goal is set against the window with one line of text: a first screen shows
    // words, and any window with a word on it pays for the platform's fonts, which the
    // empty window never loads.
    const Program &bare = programs.at(0);
    const Program &oneLine = programs.at(1);
    const auto printRatio = [](const Program &program, const Program &base) {
        std::printf("  %s / %s, per round: by the clock %s, by processor time %s\n", program.name, base.name,
                    qPrintable(range(ratios(program.wallMs, base.wallMs), "")),
                    qPrintable(range(ratios(program.cpuMs, base.cpuMs), "")));
    };
    for (const Program &program : programs) {
        std::printf("%s: to the first frame %s, processor time %s\n", program.name,
                    qPrintable(range(program.wallMs, " ms")), qPrintable(range(program.cpuMs, " ms")));
        if (&program == &bare)
            continue;
        printRatio(program, bare);
        if (&program != &oneLine)
            printRatio(program, oneLine);
    }
    return 0;
}
