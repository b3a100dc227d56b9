#include "features/wholesale_counter/wholesale_tax_type.h"

namespace tessaro {

namespace {

const QString intrastate = QStringLiteral("intra");
const QString interstate = QStringLiteral("inter");
// The state the store was assumed to be in when its own number cannot be read.
const QString fallbackStoreState = QStringLiteral("29");

} // namespace

QString gstStateCode(const QString &gstNumber)
{
    const QString trimmed = gstNumber.trimmed();
    return trimmed.size() < 2 ? QString() : trimmed.left(2);
}

QString gstTypeFor(const std::optional<QString> &buyerGstNumber, const std::optional<QString> &storeGstNumber)
{
    if (!buyerGstNumber || buyerGstNumber->trimmed().isEmpty())
        return intrastate;
    const QString buyerState = buyerGstNumber->trimmed().left(2);
    QString storeState = storeGstNumber ? gstStateCode(*storeGstNumber) : QString();
    if (storeState.isEmpty())
        storeState = fallbackStoreState;
    return buyerState.compare(storeState, Qt::CaseInsensitive) == 0 ? intrastate : interstate;
}

} // namespace tessaro
