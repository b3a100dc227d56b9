#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

class QLabel;

namespace tessaro {

// One row of the dashboard's activity feed: the icon in a 40 by 40 rounded square
// tinted with the row's colour, the title in bold and a small grey subtitle under it.
class DashboardActivityRow : public QWidget
{
    Q_OBJECT

public:
    DashboardActivityRow(const QColor &color, const QIcon &icon, const QString &subtitle,
                         const QString &title, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    QString title() const;
    QString subtitle() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateAccessibleName();

    QColor _color;
    QIcon _icon;
    QLabel *_title;
    QLabel *_subtitle;
};

} // namespace tessaro
