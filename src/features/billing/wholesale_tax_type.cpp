/*
 * Decides between intrastate and interstate GST by comparing the first two characters of the
 * party's and the store's GST numbers. It also reads the tax type the server keeps back into the
 * same yes or no.
 */
#include "features/billing/wholesale_tax_type.h"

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

bool isInterstateSupply(const std::optional<QString> &partyGstNumber,
                        const std::optional<QString> &storeGstNumber)
{
    // A missing or blank party number means within the state, whatever the store's number.
    if (!partyGstNumber || partyGstNumber->trimmed().isEmpty())
        return false;
    const QString partyState = partyGstNumber->trimmed().left(2);
    QString storeState = storeGstNumber ? gstStateCode(*storeGstNumber) : QString();
    // When the store number is missing or shorter than two characters, the fallback code is used.
    // Party "27…" against a missing store number gives interstate; party "29…" gives intrastate.
    if (storeState.isEmpty())
        storeState = fallbackStoreState;
    // Compared ignoring case.
    return partyState.compare(storeState, Qt::CaseInsensitive) != 0;
}

QString gstTypeFor(const std::optional<QString> &buyerGstNumber, const std::optional<QString> &storeGstNumber)
{
    return isInterstateSupply(buyerGstNumber, storeGstNumber) ? interstate : intrastate;
}

std::optional<bool> interstateFromGstType(const QString &gstType)
{
    // Trimmed and lowercased, so " Inter " reads as true and "" as none.
    const QString type = gstType.trimmed().toLower();
    if (type == interstate)
        return true;
    if (type == intrastate)
        return false;
    return std::nullopt;
}

} // namespace tessaro
