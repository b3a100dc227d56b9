#include <memory>
#include <optional>

#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QSignalSpy>
#include <QFileDialog>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "shared/documents/document_layout.h"
#include "shared/documents/document_painter.h"
#include "shared/printing_module/cups_pdf_job.h"
#include "shared/printing/pdf_preview_dialog.h"
#include "shared/printing/print_service.h"
#include "shared/widgets/file_dialog.h"
#include "support/async.h"
#include "support/pdf_reader.h"
#include "support/private_cups.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::documents;
using namespace tessaro::test;

namespace {

Document twoPages()
{
    Document document;
    document.add(Page{PageFormat::a4(), Edges::all(20), text(QStringLiteral("Invoice ₹ one"))});
    document.add(Page{PageFormat::roll80(), Edges::all(7), text(QStringLiteral("Receipt × two"))});
    return document;
}

// Records what the dialog asks of the print service instead of printing.
class RecordingPrintService : public PrintService
{
public:
    QCoro::Task<QList<InstalledPrinter>> printers() override { co_return {}; }
    QCoro::Task<bool> printPdf(QByteArray, QString, QString) override { co_return false; }
    QCoro::Task<bool> printWithDialog(QByteArray pdf, QString jobName, QWidget *) override
    {
        printed.append(pdf);
        jobs.append(jobName);
        co_return true;
    }

    QList<QByteArray> printed;
    QStringList jobs;
};

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void layoutPaintsOnAPrinter();
    void mediaFollowsTheDocumentsPage_data();
    void mediaFollowsTheDocumentsPage();
    void unreadableBytesAreNotPrinted();
    void unknownPrinterIsRefused();
    void queueReceivesTheDocumentWithItsText();
    void previewShowsTheGivenBytes();
    void previewSavesUnderTheSuggestedName();
    void previewPrintsThroughTheService();
    void previewOfBrokenBytesSaysSo();
    void documentIsBuiltForThePaperChosen();

private:
    std::unique_ptr<PrivateCups> _cups;
    std::optional<QString> _cupsMissing;
};

void TestPrinting::initTestCase()
{
    // libcups takes its scheduler once per process: before any print dialog asks.
    _cups = std::make_unique<PrivateCups>();
    _cupsMissing = _cups->start();
}

void TestPrinting::cleanup()
{
    FileDialog::setDialogHook(nullptr);
    SystemPrintService::setDialogHook(nullptr);
}

void TestPrinting::documentIsBuiltForThePaperChosen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    SystemPrintService::setDialogHook([&](QPrintDialog *dialog) {
        // As the user's choice: accepting applies the dialog's own settings first.
        QPrinter *printer = dialog->printer();
        dialog->accept();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        printer->setPageSize(QPageSize(QPageSize::Letter));
    });
    QList<QSizeF> asked;
    SystemPrintService service;
    const bool printed = test::await(service.printBuiltWithDialog(
        [&](QSizeF paper) -> QCoro::Task<QByteArray> {
            asked.append(paper);
            Document document;
            document.add(Page{PageFormat{paper}, Edges::all(20), text(QStringLiteral("Letter sheet"))});
            co_return renderPdf(document).bytes;
        },
        QStringLiteral("purchase-P-77"), nullptr));
    QCOMPARE(asked.size(), 1);
    QVERIFY(printed);
    QCOMPARE(asked.first().toSize(), QSize(612, 792));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const PdfReader pdf(file.readAll());
    QCOMPARE(pdf.pageSize(0).toSize(), QSize(612, 792));
}

void TestPrinting::layoutPaintsOnAPrinter()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setFullPage(true);
        const RenderReport report = paintDocument(twoPages(), printer);
        QCOMPARE(report.pageCount, 2);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    PdfReader pdf(file.readAll());
    QCOMPARE(pdf.pageCount(), 2);
    QVERIFY(pdf.pageText(0).contains(QStringLiteral("Invoice ₹ one")));
    QVERIFY(pdf.pageText(1).contains(QStringLiteral("Receipt × two")));
    QVERIFY(qAbs(pdf.pageSize(1).width() - 80 * pointsPerMm) < 1);
}

void TestPrinting::mediaFollowsTheDocumentsPage_data()
{
    QTest::addColumn<QSizeF>("points");
    QTest::addColumn<QString>("media");
    QTest::newRow("A4") << QSizeF(595.28, 841.89) << "A4";
    QTest::newRow("A4 turned") << QSizeF(841.89, 595.28) << "A4";
    QTest::newRow("Letter") << QSizeF(612, 792) << "Letter";
    QTest::newRow("80 mm roll") << PageFormat::roll80().size << "Custom.80x320mm";
    QTest::newRow("58 mm roll grown")
        << QSizeF(58 * pointsPerMm, 1234.5 * pointsPerMm) << "Custom.58x1234.5mm";
}

void TestPrinting::mediaFollowsTheDocumentsPage()
{
    QFETCH(QSizeF, points);
    QTEST(cupsMediaFor(points), "media");
}

void TestPrinting::unreadableBytesAreNotPrinted()
{
    QVERIFY(!submitPdfJob(PdfJob{QByteArray("not a pdf"), QStringLiteral("any"), QStringLiteral("sale-1")})
                 .isEmpty());
    QVERIFY(!submitPdfJob(PdfJob{QByteArray(), QStringLiteral("any"), QStringLiteral("sale-1")}).isEmpty());
}

void TestPrinting::unknownPrinterIsRefused()
{
    SystemPrintService service;
    QVERIFY(!await(service.printPdf(renderPdf(twoPages()).bytes, QStringLiteral("No Such Printer 4711"),
                                    QStringLiteral("sale-1"))));
}

void TestPrinting::queueReceivesTheDocumentWithItsText()
{
    if (_cupsMissing)
        QSKIP(qPrintable(*_cupsMissing));
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString queue = QStringLiteral("Printing_") + stamp;
    QVERIFY(!_cups->addPrinter(queue, QStringLiteral("Counter Roll"), {}));
    const QString job = QStringLiteral("sale-INV-") + stamp;
    const QDateTime sent = QDateTime::currentDateTime().addSecs(-1);
    SystemPrintService service;
    QVERIFY(await(service.printPdf(renderPdf(twoPages()).bytes, queue, job)));
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     // cups-pdf names the file it writes after the job.
                     for (const QString &file : PrivateCups::writtenPdfs()) {
                         QFile pdf(file);
                         if (!file.contains(job) || QFileInfo(file).lastModified() < sent
                             || !pdf.open(QIODevice::ReadOnly) || PdfReader(pdf.readAll()).pageCount() != 2)
                             continue;
                         QFile::remove(file);
                         return true;
                     }
                     return false;
                 },
                 30000),
             "cups-pdf wrote no PDF named after the job");
    // The queue received the document itself, its text as text and each page at its
    // own size, not pictures of the pages.
    const QList<QByteArray> received = _cups->receivedDocuments();
    QVERIFY(!received.isEmpty());
    const PdfReader document(received.first());
    QCOMPARE(document.pageCount(), 2);
    QVERIFY2(document.pageText(0).contains(QStringLiteral("Invoice ₹ one")), qPrintable(document.allText()));
    QVERIFY2(document.pageText(1).contains(QStringLiteral("Receipt × two")), qPrintable(document.allText()));
    QVERIFY(qAbs(document.pageSize(1).width() - 80 * pointsPerMm) < 1);
}

void TestPrinting::previewShowsTheGivenBytes()
{
    RecordingPrintService service;
    PdfPreviewDialog dialog(renderPdf(twoPages()).bytes, QStringLiteral("All Invoices Print Preview - Ravi"),
                            QStringLiteral("combined-invoices-Ravi.pdf"), service);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.pageCount(), 2);
    auto *view = dialog.findChild<QPdfView *>(QStringLiteral("pdfView"));
    QVERIFY(view && view->document());
    QCOMPARE(view->document()->pageCount(), 2);
    for (auto *button : dialog.findChildren<QPushButton *>())
        QVERIFY(!button->accessibleName().isEmpty());
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("printButton"))->isEnabled());
}

void TestPrinting::previewSavesUnderTheSuggestedName()
{
    QTemporaryDir dir;
    const QByteArray bytes = renderPdf(twoPages()).bytes;
    RecordingPrintService service;
    // A name from outside text is made safe before the save dialog offers it.
    PdfPreviewDialog dialog(bytes, QStringLiteral("Preview"), QStringLiteral("invoice-INV/7.pdf"), service);
    dialog.show();
    QString offered;
    FileDialog::setDialogHook([&](QFileDialog *fileDialog) {
        auto *nameBox = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        offered = nameBox ? nameBox->text() : QString();
        fileDialog->selectFile(dir.filePath(offered));
        static_cast<QDialog *>(fileDialog)->accept();
    });
    QSignalSpy saved(&dialog, &PdfPreviewDialog::saved);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    QVERIFY(saved.wait(5000));
    QCOMPARE(offered, QStringLiteral("invoice-INV_7.pdf"));
    const QString path = saved.first().first().toString();
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("invoice-INV_7.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    QVERIFY(dialog.statusText().startsWith(QStringLiteral("PDF saved to ")));
}

void TestPrinting::previewPrintsThroughTheService()
{
    const QByteArray bytes = renderPdf(twoPages()).bytes;
    RecordingPrintService service;
    PdfPreviewDialog dialog(bytes, QStringLiteral("purchase-P-77"), QString(), service);
    dialog.show();
    QSignalSpy printed(&dialog, &PdfPreviewDialog::printed);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("printButton")), Qt::LeftButton);
    QTRY_COMPARE(printed.count(), 1);
    QCOMPARE(service.printed, QList<QByteArray>{bytes});
    QCOMPARE(service.jobs, QStringList{QStringLiteral("purchase-P-77")});
}

void TestPrinting::previewOfBrokenBytesSaysSo()
{
    RecordingPrintService service;
    PdfPreviewDialog dialog(QByteArray("garbage"), QStringLiteral("Preview"), QStringLiteral("x.pdf"),
                            service);
    dialog.show();
    QCOMPARE(dialog.pageCount(), 0);
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("printButton"))->isEnabled());
    QVERIFY(!dialog.statusText().isEmpty());
}

TESSARO_TEST(TestPrinting)
#include "tst_printing.moc"
