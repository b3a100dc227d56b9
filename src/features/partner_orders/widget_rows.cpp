/*
 * Empties a layout item by item. Each widget becomes hidden and nameless at once, but its deletion
 * is deferred.
 */
#include "features/partner_orders/widget_rows.h"

#include <QLayout>
#include <QWidget>

namespace tessaro {

void retireRows(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setObjectName(QString());
            for (QWidget *child : widget->findChildren<QWidget *>())
                child->setObjectName(QString());
            widget->deleteLater();
        }
        // This frees only the layout item; the widget waits for deleteLater.
        delete item;
    }
}

} // namespace tessaro
