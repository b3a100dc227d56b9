/*
 * Builds the invoice settings section: a prefix field with a live number preview, five print
 * switches, the retail format box and the terms and footer texts. load fills the controls from the
 * fetched InvoiceSettings. save reads them back into one request body under the same keys. The
 * switches are matched to their JSON keys through _switches, so the keys in switchEntries must
 * match the names InvoiceSettings::toJson writes.
 */
#include "features/settings/invoice_section.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "features/settings/invoice_numbering.h"
#include "features/settings/settings_repository.h"
#include "shared/widgets/plain_label.h"
#include "features/settings/settings_card.h"
#include "features/settings/settings_form_parts.h"

namespace tessaro {

namespace {

// The switches wrap onto further lines when the section is narrow.
class WrapRow : public QWidget
{
public:
    explicit WrapRow(int across, int down)
        : _across(across)
        , _down(down)
    {}
    void add(QWidget *tile)
    {
        tile->setParent(this);
        _tiles.append(tile);
    }
    bool hasHeightForWidth() const override { return true; }
    // Only measures, with move false, so Qt can ask for the height at any width without moving the
    // tiles.
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override
    {
        // Before the widget has a width, it assumes 700 pixels.
        return {width() > 0 ? width() : 700, heightForWidth(width() > 0 ? width() : 700)};
    }
    // 230 pixels is the narrowest the row may get; its height is whatever the wrapping needs at
    // that width.
    QSize minimumSizeHint() const override { return {230, heightForWidth(230)}; }

protected:
    void resizeEvent(QResizeEvent *) override { place(width(), true); }

private:
    // Width 300, tiles 140 wide, gap 12: the first tile goes at 0, the second at 152 (ending at
    // 292), the third would end at 444, so it starts a new line at y = line height + 8. Returns
    // the total height.
    int place(int width, bool move) const
    {
        int x = 0;
        int y = 0;
        int lineHeight = 0;
        for (QWidget *tile : _tiles) {
            const QSize size = tile->sizeHint().expandedTo(tile->minimumSize());
            // A tile's fixed maximum width wins; otherwise it takes its size hint, grown to at
            // least its minimum size.
            const int w = tile->maximumWidth() < QWIDGETSIZE_MAX ? tile->maximumWidth() : size.width();
            // The x > 0 test keeps a tile that is wider than the row on a line of its own instead
            // of producing an empty line.
            if (x > 0 && x + w > width) {
                x = 0;
                y += lineHeight + _down;
                lineHeight = 0;
            }
            if (move)
                tile->setGeometry(x, y, w, size.height());
            x += w + _across;
            lineHeight = qMax(lineHeight, size.height());
        }
        return y + lineHeight;
    }

    int _across;
    int _down;
    QList<QWidget *> _tiles;
};

struct SwitchEntry
{
    const char *key;
    const char *label;
};

// The keys are both the request keys and the key names read from InvoiceSettings::toJson in load.
const SwitchEntry switchEntries[] = {
    {"showDoctorName", "Show Doctor Name"},    {"showBatchNumber", "Show Batch Number"},
    {"showExpiry", "Show Expiry Date"},        {"showGst", "Show GST Breakup"},
    {"autoPrintOnSave", "Auto-Print on Save"},
};

} // namespace

InvoiceSection::InvoiceSection(std::shared_ptr<SettingsRepository> repository, Clock today, QWidget *parent)
    : SectionEditor(std::move(repository),
                    {QStringLiteral("Invoice Settings"),
                     QStringLiteral("Numbering, print options, and terms"), LineIcon::Receipt},
                    parent)
    , _today(today ? std::move(today) : Clock([] { return QDate::currentDate(); }))
{
    setObjectName(QStringLiteral("invoiceSection"));
    // _prefix must exist before the call to formatPreview below, which reads its text.
    _prefix = settingsform::lineEdit(QStringLiteral("prefixField"), this);
    _terms = settingsform::textEdit(QStringLiteral("termsField"), this);
    _footer = settingsform::textEdit(QStringLiteral("footerField"), this);

    auto *numbering = new SettingsCard(QStringLiteral("Invoice Numbering"));
    QWidget *previewField = settingsform::readOnlyField(QStringLiteral("Format Preview"), formatPreview(),
                                                        QStringLiteral("formatPreviewField"));
    // The read-only field builds its own line edit; it is found by object name so prefixChanged
    // can rewrite it.
    _preview = previewField->findChild<QLineEdit *>(QStringLiteral("formatPreviewField"));
    numbering->addRow(settingsform::row2(
        {settingsform::field(QStringLiteral("Invoice Prefix"), _prefix, QStringLiteral("INV")),
         previewField}));
    content()->addWidget(numbering);

    auto *print = new SettingsCard(QStringLiteral("Print Options"));
    // 12 pixels between tiles on a line, 8 between lines.
    auto *tiles = new WrapRow(12, 8);
    for (const SwitchEntry &entry : switchEntries) {
        // Every switch starts on, as in InvoiceSettings, until load sets it.
        QCheckBox *tile = settingsform::toggle(QString::fromUtf8(entry.label), true,
                                               QString::fromLatin1(entry.key) + QStringLiteral("Switch"));
        tiles->add(tile);
        _switches.append({QString::fromLatin1(entry.key), tile});
    }
    print->addRow(tiles);
    auto *formatRow = new QWidget;
    auto *formatLine = new QHBoxLayout(formatRow);
    formatLine->setContentsMargins(0, 0, 0, 0);
    auto *formatLabel = plainLabel(QStringLiteral("Retail Bill Print Format: "), formatRow);
    formatLabel->setStyleSheet(
        QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(theme::textPrimary.name()));
    formatLine->addWidget(formatLabel);
    _format = new QComboBox(formatRow);
    _format->setObjectName(QStringLiteral("retailPrintFormatBox"));
    _format->setAccessibleName(QStringLiteral("Retail Bill Print Format"));
    // The item data are the stored values "80mm" and "A4"; the text is only what the user sees.
    _format->addItem(QStringLiteral("80mm (Thermal Roll)"), QStringLiteral("80mm"));
    _format->addItem(QStringLiteral("A4 (Standard Sheet)"), QStringLiteral("A4"));
    formatLabel->setBuddy(_format);
    formatLine->addWidget(_format);
    formatLine->addStretch(1);
    print->addRow(formatRow);
    content()->addWidget(print);

    auto *terms = new SettingsCard(QStringLiteral("Terms & Footer"));
    terms->addRow(settingsform::field(QStringLiteral("Terms & Conditions"), _terms,
                                      QStringLiteral("Goods once sold will not be returned."), 3));
    terms->addRow(settingsform::field(QStringLiteral("Footer Note"), _footer,
                                      QStringLiteral("Thank you for your business!"), 2));
    content()->addWidget(terms);
    content()->addStretch(1);

    connect(_prefix, &QLineEdit::textChanged, this, &InvoiceSection::prefixChanged);
    // Only the user's choice changes the stored format; a value the list does not
    // know is sent back as it came.
    connect(_format, &QComboBox::activated, this,
            [this](int index) { _retailPrintFormat = _format->itemData(index).toString(); });
    connect(actionButton(), &QPushButton::clicked, this, [this] { save(); });
    load();
}

QString InvoiceSection::getFinancialYear() const
{
    // Both this and formatPreview call the Clock each time, so a date change while the section is
    // open shows up in the next result.
    return financialYear(_today());
}

QString InvoiceSection::formatPreview() const
{
    return invoiceNumberPreview(_prefix->text(), _today());
}

void InvoiceSection::prefixChanged()
{
    _preview->setText(formatPreview());
}

void InvoiceSection::selectFormat(const QString &format)
{
    _retailPrintFormat = format;
    // findData gives -1 for a format that is not in the list, which leaves the box with no current
    // item, while _retailPrintFormat keeps the value so save sends it back.
    _format->setCurrentIndex(_format->findData(format));
}

QCoro::Task<void> InvoiceSection::load()
{
    // The callback fills each control from the fetched settings.
    return loadWith<InvoiceSettings>(repository().fetchInvoiceSettings(),
                                     [this](const InvoiceSettings &settings) {
                                         // Setting the text emits textChanged, so the preview
                                         // follows the loaded prefix without a separate call.
                                         _prefix->setText(settings.prefix);
                                         _terms->setPlainText(settings.termsAndConditions);
                                         _footer->setPlainText(settings.footerNote);
                                         const QJsonObject json = settings.toJson();
                                         for (const auto &[key, tile] : std::as_const(_switches))
                                             tile->setChecked(json.value(key).toBool());
                                         selectFormat(settings.retailPrintFormat);
                                     });
}

QCoro::Task<void> InvoiceSection::save()
{
    // Texts are trimmed before sending; an empty prefix is sent as an empty string, although the
    // preview shows it as "INV".
    QJsonObject body{
        {QStringLiteral("prefix"), _prefix->text().trimmed()},
        {QStringLiteral("termsAndConditions"), _terms->toPlainText().trimmed()},
        {QStringLiteral("footerNote"), _footer->toPlainText().trimmed()},
        {QStringLiteral("retailPrintFormat"), _retailPrintFormat},
    };
    for (const auto &[key, tile] : std::as_const(_switches))
        body.insert(key, tile->isChecked());
    return saveWith(repository().updateInvoiceSettings(body), QStringLiteral("Invoice settings saved!"));
}

} // namespace tessaro
