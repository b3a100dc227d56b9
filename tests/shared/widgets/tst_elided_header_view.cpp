/*
 * Checks that ElidedHeaderView cuts a column caption to its section's width with a trailing
 * ellipsis, and leaves it whole when the section is wide enough. The header goes onto a table view
 * before the model is set, so the caption comes from the model's header labels.
 */
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include "shared/widgets/elided_header_view.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestElidedHeaderView : public QObject
{
    Q_OBJECT

private slots:
    void captionsEndInAnEllipsis_data();
    void captionsEndInAnEllipsis();
};

void TestElidedHeaderView::captionsEndInAnEllipsis_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("cut");
    QTest::newRow("narrow") << 60 << true;
    QTest::newRow("wide") << 400 << false;
}

void TestElidedHeaderView::captionsEndInAnEllipsis()
{
    QFETCH(int, width);
    QFETCH(bool, cut);
    const QString caption = QStringLiteral("SHELF/RACK POSITION");
    QStandardItemModel model(1, 1);
    model.setHorizontalHeaderLabels({caption});
    QTableView view;
    // The table view is the header's parent, so the header is deleted with the view at the end of
    // the test.
    auto *header = new ElidedHeaderView(Qt::Horizontal, &view);
    view.setHorizontalHeader(header);
    view.setModel(&model);
    // The shown caption is judged against this section width: 60 px in the narrow row, 400 px in
    // the wide one.
    header->resizeSection(0, width);
    if (cut) {
        QVERIFY2(header->shownCaption(0).endsWith(QChar(0x2026)), qPrintable(header->shownCaption(0)));
        QVERIFY(caption.startsWith(header->shownCaption(0).chopped(1)));
    } else {
        QCOMPARE(header->shownCaption(0), caption);
    }
}

TESSARO_TEST(TestElidedHeaderView)
#include "tst_elided_header_view.moc"
