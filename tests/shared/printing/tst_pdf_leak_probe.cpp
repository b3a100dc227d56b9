#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTest>

#include "support/test_registry.h"

// The leak checker must still see a leak in the client's own code that runs inside a
// QtPdf call, such as a slot on a document's signal: its suppressions name the Qt
// frames that leak, never the whole library. The ctest entry
// pdf_slot_leak_is_reported runs this class alone and expects the leak report.
class TestPdfLeakProbe : public QObject
{
    Q_OBJECT

private slots:
    void leakInADocumentSlotIsReported();
};

void TestPdfLeakProbe::leakInADocumentSlotIsReported()
{
    if (!qEnvironmentVariableIsSet("TESSARO_LEAK_PROBE"))
        QSKIP("leaks on purpose: run by the ctest entry pdf_slot_leak_is_reported");
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QPdfWriter writer(&out);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("probe"));
    }
    QBuffer in(&bytes);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QPdfDocument document;
    static void *volatile kept = nullptr;
    connect(&document, &QPdfDocument::statusChanged, this, [](QPdfDocument::Status status) {
        if (status == QPdfDocument::Status::Ready) {
            kept = new char[4096];
            kept = nullptr;
        }
    });
    document.load(&in);
    QCOMPARE(document.status(), QPdfDocument::Status::Ready);
}

TESSARO_TEST(TestPdfLeakProbe)
#include "tst_pdf_leak_probe.moc"
