#pragma once

#include <QWidget>

#include "shared/widgets/line_icon.h"

class QPushButton;

namespace tessaro {

// The tinted icon tile, title over subtitle, and the section's action at the right.
class SectionHeader : public QWidget
{
    Q_OBJECT

public:
    SectionHeader(const QString &title, const QString &subtitle, LineIcon icon, QPushButton *action,
                  QWidget *parent = nullptr);
};

} // namespace tessaro
