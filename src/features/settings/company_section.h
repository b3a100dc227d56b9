#pragma once

#include <QHash>

#include "features/settings/section_editor.h"

class QLineEdit;

namespace tessaro {

class SettingsCard;
class ProviderContainer;

// The store's registration, contact, address and bank details. The business name and
// type and the partner code are shown but not edited; saving also renames the window.
class CompanySection : public SectionEditor
{
    Q_OBJECT

public:
    CompanySection(ProviderContainer &container, std::shared_ptr<SettingsRepository> repository,
                   QWidget *parent = nullptr);

    // The business type as shown: "both" in full, any other with a capital first letter.
    static QString businessTypeText(const QString &type);

    QCoro::Task<void> load();
    QCoro::Task<void> save();

protected:
    void retry() override { load(); }

private:
    void fillBasics();
    void orderTabStops();

    ProviderContainer &_container;
    // The editable fields by the request key they are sent as, in the order they go.
    QList<QPair<QString, QLineEdit *>> _fields;
    QString _name;
    QString _businessType = QStringLiteral("pharmacy");
    QString _partnerCode;
    QWidget *_basicsRow = nullptr;
    SettingsCard *_basicCard = nullptr;
};

} // namespace tessaro
