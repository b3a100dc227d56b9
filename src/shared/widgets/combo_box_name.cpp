/*
 * Swaps a combo box's accessible interface for a wrapper. The wrapper answers the Name query with
 * the box's own accessibleName and hands every other query to the interface passed to the wrap
 * callback.
 */
#include "shared/widgets/combo_box_name.h"

#include <QComboBox>

#include "shared/widgets/wrapped_accessible.h"

namespace tessaro {

namespace {

// Qt's interface for the box, its name its label's.
class LabelNamedComboBox : public WrappedAccessible
{
public:
    using WrappedAccessible::WrappedAccessible;

    QString text(QAccessible::Text t) const override
    {
        auto *box = qobject_cast<QComboBox *>(object());
        // An empty accessibleName falls through to the wrapped interface, so an unlabelled box
        // still reads by its item.
        if (t == QAccessible::Name && box && !box->accessibleName().isEmpty())
            return box->accessibleName();
        return qts()->text(t);
    }
};

} // namespace

void nameComboBoxByLabel(QComboBox *box)
{
    WrappedAccessible::wrap(box, "tessaroNamedByLabel", [](QObject *object, QAccessibleInterface *qts) {
        return static_cast<QAccessibleInterface *>(new LabelNamedComboBox(object, qts));
    });
}

} // namespace tessaro
