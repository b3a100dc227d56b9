#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tessaro {

// A white card: its title in the accent colour, then its rows 12 pixels apart.
class SettingsCard : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsCard(const QString &title, QWidget *parent = nullptr);
    void addRow(QWidget *row);
    QVBoxLayout *rows() const { return _rows; }

private:
    QVBoxLayout *_rows;
};

} // namespace tessaro
