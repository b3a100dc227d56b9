/*
 * Builds the foot as a column: a 0.5-wide light rule, a gap of 4, then one row of name text, fill
 * and page number sharing one small grey style.
 */
#include "shared/documents/product_page_footer.h"

namespace tessaro::documents {

Node productPageFooter()
{
    const TextStyle style = TextStyle{}.sized(6.5).colored(QColor(0x9e, 0x9e, 0x9e));
    return column({rule(0.5, QColor(0xe0, 0xe0, 0xe0)), gap(4),
                   row({text(QStringLiteral("Halcyra ERP Pharmacy & Distribution"), style), fill(),
                        pageNumber(QStringLiteral("Page %1 of %2"), style)})});
}

} // namespace tessaro::documents
