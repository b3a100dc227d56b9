#pragma once

#include <functional>

#include <QDate>

#include "features/settings/section_editor.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace tessaro {

// Invoice numbering with a live preview, the print switches, the retail print format
// and the terms and footer printed on documents.
class InvoiceSection : public SectionEditor
{
    Q_OBJECT

public:
    using Clock = std::function<QDate()>;

    // `today` gives the local date for the preview; the system clock when empty.
    InvoiceSection(std::shared_ptr<SettingsRepository> repository, Clock today = {},
                   QWidget *parent = nullptr);

    QString getFinancialYear() const;
    QString formatPreview() const;

    QCoro::Task<void> load();
    QCoro::Task<void> save();

protected:
    void retry() override { load(); }

private:
    void prefixChanged();
    void selectFormat(const QString &format);

    Clock _today;
    QLineEdit *_prefix;
    QPlainTextEdit *_terms;
    QPlainTextEdit *_footer;
    QLineEdit *_preview;
    // Switch and request key, in the order of the body.
    QList<QPair<QString, QCheckBox *>> _switches;
    QComboBox *_format;
    QString _retailPrintFormat = QStringLiteral("80mm");
};

} // namespace tessaro
