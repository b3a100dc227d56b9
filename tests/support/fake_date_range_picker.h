#pragma once

#include <optional>

#include <QList>

#include "shared/widgets/date_range_dialog.h"

namespace tessaro::test {

// Stands in for the period picker: records what each page asked for and answers with
// the range a test chose (none: the user closed the picker).
class FakeDateRangePicker : public DateRangePicker
{
public:
    struct Call
    {
        DateRange initial;
        DateRangeDialogOptions options;
    };

    QCoro::Task<std::optional<DateRange>> pick(QWidget *, DateRange initial,
                                               DateRangeDialogOptions options) override
    {
        calls.append({initial, options});
        co_return answer;
    }

    std::optional<DateRange> answer;
    QList<Call> calls;
};

} // namespace tessaro::test
