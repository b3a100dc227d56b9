/*
 * Checks PageRedraw, which a page's render method asks through postpone whether to draw now. On a
 * covered page in a shown stack, the calls are held back and run once when the page comes on show;
 * on a page on show, or one whose window was never shown, each call runs at once. CountingPage
 * counts the bodies it ran, and count reports how many redraws PageRedraw let through.
 */
#include <QStackedWidget>
#include <QTest>

#include "shared/widgets/page_redraw.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

// A page that counts the redraws its body ran.
class CountingPage : public QWidget
{
public:
    explicit CountingPage(QWidget *parent = nullptr)
        : QWidget(parent)
        , redraw(new PageRedraw(this, [this] { render(); }))
    {}

    void render()
    {
        // A true result means the body must wait until the page is on show.
        if (redraw->postpone())
            return;
        ++bodies;
    }

    PageRedraw *redraw;
    int bodies = 0;
};

// A window of two pages in a stack, the first on show.
struct TwoPages
{
    QWidget window;
    // Members are initialised in declaration order, so the stack exists before the pages that the
    // constructor adds to it.
    QStackedWidget *stack = new QStackedWidget(&window);
    CountingPage *shown = new CountingPage;
    CountingPage *covered = new CountingPage;

    TwoPages()
    {
        stack->addWidget(shown);
        stack->addWidget(covered);
        window.resize(300, 200);
        stack->resize(300, 200);
        window.show();
    }
};

} // namespace

class TestPageRedraw : public QObject
{
    Q_OBJECT

private slots:
    void aCoveredPageRedrawsOnceWhenShown();
    void aPageOnShowRedrawsAtOnce();
    void aPageOutsideAShownWindowRedrawsAtOnce();
};

void TestPageRedraw::aCoveredPageRedrawsOnceWhenShown()
{
    TwoPages pages;
    // Three calls on the covered page are held back, and when it is shown they run only once.
    for (int i = 0; i < 3; ++i)
        pages.covered->render();
    QCOMPARE(pages.covered->bodies, 0);
    QCOMPARE(pages.covered->redraw->count(), 0);

    pages.stack->setCurrentWidget(pages.covered);
    QCOMPARE(pages.covered->bodies, 1);
    QCOMPARE(pages.covered->redraw->count(), 1);
    // Nothing is left waiting: the next visit draws nothing.
    pages.stack->setCurrentWidget(pages.shown);
    pages.stack->setCurrentWidget(pages.covered);
    QCOMPARE(pages.covered->bodies, 1);
}

void TestPageRedraw::aPageOnShowRedrawsAtOnce()
{
    TwoPages pages;
    pages.shown->render();
    pages.shown->render();
    QCOMPARE(pages.shown->bodies, 2);
    // On a page on show, each call runs its body and is counted at once.
    QCOMPARE(pages.shown->redraw->count(), 2);
}

void TestPageRedraw::aPageOutsideAShownWindowRedrawsAtOnce()
{
    // This stack is never shown, so even its covered second page draws at once.
    QStackedWidget stack;
    auto *covered = new CountingPage;
    stack.addWidget(new QWidget);
    stack.addWidget(covered);
    covered->render();
    QCOMPARE(covered->bodies, 1);

    // A page with no parent and never shown draws at once as well.
    CountingPage alone;
    alone.render();
    QCOMPARE(alone.bodies, 1);
}

TESSARO_TEST(TestPageRedraw)
#include "tst_page_redraw.moc"
