#include "features/settings/company_section.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/state/provider_container.h"
#include "features/settings/company_name_provider.h"
#include "features/settings/settings_repository.h"
#include "base/gstin.h"
#include "features/settings/settings_card.h"
#include "features/settings/settings_form_parts.h"

namespace tessaro {

namespace {

struct FieldEntry
{
    const char *key;
    const char *label;
    const char *hint;
};

// In the order of the request body, after "name" and "businessType".
const FieldEntry fieldEntries[] = {
    {"gstNumber", "GST Number", "27AABCU9603R1ZN"},
    {"panNumber", "PAN Number", "AABCU9603R"},
    {"drugLicenseNumber", "Drug License No.", "DL-KA-2024-001"},
    {"fssaiNumber", "FSSAI No.", "10019022001234"},
    {"address", "Street Address", "123 Medical Street"},
    {"city", "City", "Mumbai"},
    {"state", "State", "Maharashtra"},
    {"pincode", "Pincode", "400001"},
    {"phone", "Phone", "+91 98765 43210"},
    {"email", "Email", "store@example.com"},
    {"website", "Website", "www.example.com"},
    {"bankName", "Bank Name", "e.g. State Bank of India"},
    {"bankBranch", "Branch Name", "e.g. MG Road Branch"},
    {"bankIfsc", "IFSC Code", "e.g. SBIN0001234"},
    {"bankAccountNo", "Account Number", "e.g. 1234567890"},
};

// The fields as the cards show them.
const char *const shownOrder[] = {
    "gstNumber", "panNumber", "drugLicenseNumber", "fssaiNumber", "phone", "email", "website", "address",
    "city",      "state",     "pincode",           "bankName",    "bankBranch", "bankIfsc", "bankAccountNo",
};

QString profileValue(const CompanyProfile &profile, const QString &key)
{
    const QJsonObject json = profile.toJson();
    return json.value(key).toString();
}

QCoro::Task<void> nothingSaved()
{
    co_return;
}

} // namespace

CompanySection::CompanySection(ProviderContainer &container, std::shared_ptr<SettingsRepository> repository,
                               QWidget *parent)
    : SectionEditor(std::move(repository),
                    {QStringLiteral("Company Profile"),
                     QStringLiteral("Business registration and contact details"), LineIcon::Business},
                    parent)
    , _container(container)
{
    setObjectName(QStringLiteral("companySection"));
    QHash<QString, QWidget *> parts;
    for (const FieldEntry &entry : fieldEntries) {
        const QString key = QString::fromLatin1(entry.key);
        auto *edit = settingsform::lineEdit(key + QStringLiteral("Field"), this);
        _fields.append({key, edit});
        parts.insert(
            key, settingsform::field(QString::fromUtf8(entry.label), edit, QString::fromUtf8(entry.hint)));
    }
    using settingsform::row2;
    using settingsform::row3;

    _basicCard = new SettingsCard(QStringLiteral("Basic Information"));
    fillBasics();
    _basicCard->addRow(row2({parts["gstNumber"], parts["panNumber"]}));
    _basicCard->addRow(row2({parts["drugLicenseNumber"], parts["fssaiNumber"]}));
    content()->addWidget(_basicCard);

    auto *contact = new SettingsCard(QStringLiteral("Contact Information"));
    contact->addRow(row2({parts["phone"], parts["email"]}));
    contact->addRow(parts["website"]);
    content()->addWidget(contact);

    auto *address = new SettingsCard(QStringLiteral("Address"));
    address->addRow(parts["address"]);
    address->addRow(row3({parts["city"], parts["state"], parts["pincode"]}));
    content()->addWidget(address);

    auto *bank = new SettingsCard(QStringLiteral("Bank Details (For Distributor Invoices)"));
    bank->addRow(row2({parts["bankName"], parts["bankBranch"]}));
    bank->addRow(row2({parts["bankIfsc"], parts["bankAccountNo"]}));
    content()->addWidget(bank);
    content()->addStretch(1);
    orderTabStops();

    connect(actionButton(), &QPushButton::clicked, this, [this] { save(); });
    load();
}

QString CompanySection::businessTypeText(const QString &type)
{
    if (type == QLatin1String("both"))
        return QStringLiteral("Both (Pharmacy & Distributor)");
    if (type.isEmpty())
        return type;
    return type.left(1).toUpper() + type.mid(1);
}

// The read-only fields are built from their values, so a new value replaces them.
void CompanySection::fillBasics()
{
    // Two to a line, the code on a line of its own: three in one line cut the name and
    // the type on a 1366 pixel screen.
    auto *fresh = new QWidget;
    auto *lines = new QVBoxLayout(fresh);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(10);
    lines->addWidget(settingsform::row2({
        settingsform::readOnlyField(QStringLiteral("Business Name"), _name,
                                    QStringLiteral("businessNameField")),
        settingsform::readOnlyField(QStringLiteral("Business Type"), businessTypeText(_businessType),
                                    QStringLiteral("businessTypeField")),
    }));
    lines->addWidget(settingsform::readOnlyCopyField(_partnerCode));
    if (_basicsRow) {
        // The layout hands back the item that held the old widget; it is ours to delete.
        delete _basicCard->rows()->replaceWidget(_basicsRow, fresh);
        fresh->setParent(_basicCard);
        _basicsRow->deleteLater();
    } else {
        _basicCard->addRow(fresh);
    }
    _basicsRow = fresh;
    orderTabStops();
}

// Tab walks the section as it reads, top down and left to right, and ends on its
// action: the name and type (made again once the profile is in), the partner code, the
// fields card by card, then "Save Changes". Each stop goes in after the one before,
// the first right after the section itself, ahead of all the section holds.
void CompanySection::orderTabStops()
{
    if (_fields.isEmpty() || !_basicsRow)
        return;
    QList<QWidget *> stops;
    for (QWidget *stop : _basicsRow->findChildren<QWidget *>()) {
        if (stop->focusPolicy() & Qt::TabFocus)
            stops.append(stop);
    }
    for (const char *key : shownOrder) {
        for (const auto &[fieldKey, edit] : std::as_const(_fields)) {
            if (fieldKey == QLatin1String(key))
                stops.append(edit);
        }
    }
    stops.append(actionButton());
    // While the section is still being put together its cards stand apart.
    for (QWidget *stop : std::as_const(stops)) {
        if (stop->window() != window())
            return;
    }
    QWidget *previous = this;
    for (QWidget *stop : std::as_const(stops)) {
        setTabOrder(previous, stop);
        previous = stop;
    }
}

QCoro::Task<void> CompanySection::load()
{
    return loadWith<CompanyProfile>(repository().fetchCompany(), [this](const CompanyProfile &profile) {
        _name = profile.name;
        _container.read(companyNameProvider).setState(profile.name);
        for (const auto &[key, edit] : std::as_const(_fields))
            edit->setText(profileValue(profile, key));
        _businessType = profile.businessType.isEmpty() ? QStringLiteral("pharmacy") : profile.businessType;
        _partnerCode = profile.code;
        fillBasics();
    });
}

QCoro::Task<void> CompanySection::save()
{
    for (const auto &[key, edit] : std::as_const(_fields)) {
        if (key != QLatin1String("gstNumber"))
            continue;
        // The tax type of every wholesale bill is read from this number's state code.
        if (const std::optional<QString> error = gstinError(edit->text())) {
            showSnack(*error);
            edit->setFocus(Qt::OtherFocusReason);
            return nothingSaved();
        }
    }
    const QString name = _name.trimmed();
    QJsonObject body{{QStringLiteral("name"), name}, {QStringLiteral("businessType"), _businessType}};
    for (const auto &[key, edit] : std::as_const(_fields))
        body.insert(key, edit->text().trimmed());
    ProviderContainer &container = _container;
    // The window takes the saved name even when the user has moved on meanwhile.
    return saveWith(repository().updateCompany(body), QStringLiteral("Company profile saved!"),
                    [&container, name] { container.read(companyNameProvider).setState(name); });
}

} // namespace tessaro
