// The purchase submit reply, and the reader of the numbers keyed into a purchase
// (quantities, rates, the bill discount), which imports also fill from a bill's text.

#include <cmath>

#include <QString>

#include "features/purchase/purchase_line.h"
#include "features/purchase/purchase_submit_result.h"
#include "shared/utils/rupee_format.h"
#include "fuzz_support.h"

using namespace tessaro;

namespace {

// What a number keyed into a purchase may consist of: sign, digits, point, exponent.
bool onlyNumberCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (!(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.' && c != u'e' && c != u'E')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    fuzz::read([&] {
        const PurchaseSubmitResult result = PurchaseSubmitResult::fromReply(body);
        // The server's message is shown as sent: a "%1" in it is text, never a place
        // for the figures that follow it.
        const QString notice = result.notice();
        fuzz::require(notice.startsWith(result.message), "the notice starts with the message");
        fuzz::require(
            notice.mid(result.message.size())
                == QStringLiteral(" · %1 line(s) · INR %2")
                       .arg(QString::number(result.lineCount), amountText(result.grandTotal)),
            "the figures follow the message unchanged");
    });

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const double number = readPurchaseNumber(text);
    fuzz::require(std::isfinite(number), "a keyed number reads as a finite value");
    fuzz::require(number == 0 || onlyNumberCharacters(text.trimmed()),
                  "only a sign, digits, a point and an exponent read as a number");

    PurchaseLine line;
    line.fill(PurchaseLineField::tabsPerStrip, text);
    fuzz::require(line.tabsPerStripValue() > 0, "a strip holds at least one tablet");
    return 0;
}
