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
// client and for a bare Qt program that shows an empty window of the same size, started
// in turns under a virtual X server with each started program on one core; see
// "Benchmarks" in the README.
namespace {

constexpr int timeoutMs = 30000;

struct Figures
{
    QList<double> bare;
    QList<double> client;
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

// Milliseconds from just before `program` is started, pinned to `cpu`, until its first
// frame, as the program itself reads the steady clock then; a negative value with
// `error` set when it gives no first frame.
double firstFrameMs(const QString &program, const QProcessEnvironment &environment, int cpu, QString *error)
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
    process.start(program, {});
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(3000);
        *error = QStringLiteral("%1 did not end within %2 s: %3")
                     .arg(program, QString::number(timeoutMs / 1000), process.errorString());
        return -1;
    }
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("first frame ")) {
            const qint64 shown = line.mid(12).trimmed().toLongLong();
            return double(shown - started) / 1e6;
        }
    }
    *error = QStringLiteral("%1 showed no first frame (exit status %2): %3")
                 .arg(program, QString::number(process.exitCode()),
                      QString::fromLocal8Bit(process.readAllStandardError()));
    return -1;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printSummary(const char *name, const QList<double> &values)
{
    const auto [least, most] = std::minmax_element(values.begin(), values.end());
    std::printf("%-16s median %6.1f ms, fastest %6.1f ms, slowest %6.1f ms\n", name, median(values), *least,
                *most);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, settingValue("FIRST_FRAME_RUNS", 15));
    const int cpu = settingValue("FIRST_FRAME_CPU", 0);
    const QSize screen(1366, 768);
    const QString client = RealClient::executable();
    const QString bare = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_first_frame_bare"));

    VirtualDisplay display;
    QString error;
    if (!display.start(&error, screen))
        return fail(error);
    QTemporaryDir home;
    const QProcessEnvironment environment = environmentFor(display, home, &error);
    if (!error.isEmpty())
        return fail(error);
    std::printf("Xvfb %s at %dx%d; each program pinned to CPU %d; %d runs each after one unmeasured run\n"
                "client: %s\nbare:   %s\n",
                qPrintable(display.name()), screen.width(), screen.height(), cpu, runs, qPrintable(client),
                qPrintable(bare));

    // The unmeasured runs create the client's database and bring both programs' files
    // into memory, as a start on a counter PC finds them.
    for (const QString &program : {bare, client}) {
        if (firstFrameMs(program, environment, cpu, &error) < 0)
            return fail(error);
    }
    Figures figures;
    QList<double> ratios;
    std::printf("%4s %10s %10s %7s\n", "run", "bare ms", "client ms", "ratio");
    for (int run = 1; run <= runs; ++run) {
        const double bareMs = firstFrameMs(bare, environment, cpu, &error);
        const double clientMs = bareMs < 0 ? -1 : firstFrameMs(client, environment, cpu, &error);
        if (clientMs < 0)
            return fail(error);
        figures.bare << bareMs;
        figures.client << clientMs;
        ratios << clientMs / bareMs;
        std::printf("%4d %10.1f %10.1f %7.2f\n", run, bareMs, clientMs, ratios.last());
        std::fflush(stdout);
    }
    printSummary("bare window", figures.bare);
    printSummary("client", figures.client);
    const auto [least, most] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("client / bare:   median of the runs' ratios %.2f (%.2f to %.2f); of the medians %.2f; "
                "of the fastest runs %.2f\n",
                median(ratios), *least, *most, median(figures.client) / median(figures.bare),
                *std::min_element(figures.client.begin(), figures.client.end())
                    / *std::min_element(figures.bare.begin(), figures.bare.end()));
    return 0;
}
