#include "features/refused_bills/outline_button.h"
#include "features/refused_bills/refused_bills_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_size.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

QLabel *sectionTitle(const QString &text, int pixels, QWidget *parent)
{
    QLabel *title = plainLabel(text, parent);
    title->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 700; color: %2;")
                             .arg(QString::number(pixels), theme::textPrimary.name()));
    return title;
}

QLabel *sectionHint(const QString &text, QWidget *parent)
{
    QLabel *hint = plainLabel(text, parent);
    hint->setWordWrap(true);
    hint->setAccessibleName(hint->text());
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    return hint;
}

// A list of bills a row at a time, read only.
void setUpTable(QTableView *table, QAbstractItemModel *model, const QString &name, const QString &spoken)
{
    table->setObjectName(name);
    table->setAccessibleName(spoken);
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control; the arrows walk the rows.
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setStretchLastSection(true);
}

} // namespace

RefusedBillsDialog::RefusedBillsDialog(RefusedBillsModel *model, UnreadBillsModel *unread, QWidget *parent)
    : QDialog(parent)
    , _model(model)
    , _table(new QTableView(this))
    , _unreadTable(new QTableView(this))
    , _detail(plainLabel(this))
    , _wordRow(new QWidget(this))
    , _word(new QLineEdit(_wordRow))
{
    model->setParent(this);
    unread->setParent(this);
    setObjectName(QStringLiteral("refusedBillsDialog"));
    setWindowTitle(QStringLiteral("Refused Bills"));
    setAccessibleName(QStringLiteral("Refused Bills"));
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(theme::surface.name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(10);
    // The refused bills, which the clerk settles here, then those that could not be
    // read, which nobody refused and which are never offered to be billed again.
    layout->addWidget(sectionTitle(QStringLiteral("Refused Bills"), 17, this));
    layout->addWidget(
        sectionHint(QStringLiteral("The server refused these bills: they are on no invoice and took no "
                                   "stock. Reopen one on the counter to correct it and bill it anew, or "
                                   "set it aside with a word."),
                    this));
    setUpTable(_table, model, QStringLiteral("refusedBillsTable"), QStringLiteral("Refused bills"));
    _table->setColumnWidth(RefusedBillsModel::TimeColumn, 130);
    _table->setColumnWidth(RefusedBillsModel::CustomerColumn, 170);
    _table->setColumnWidth(RefusedBillsModel::AmountColumn, 100);
    _table->setColumnWidth(RefusedBillsModel::ItemsColumn, 220);
    layout->addWidget(_table, 1);

    const bool anyUnread = unread->rowCount() > 0;
    QLabel *unreadTitle = sectionTitle(QStringLiteral("Could not be read on this computer"), 15, this);
    QLabel *unreadHint = sectionHint(
        QStringLiteral("This computer cannot read these bills' rows, or cannot trust them as they are. The "
                       "server refused none of them for that, and one that was sent may be booked there: do "
                       "not bill them again before the server's books are checked. Each stays here, with "
                       "where it stands, for as long as it is kept."),
        this);
    setUpTable(_unreadTable, unread, QStringLiteral("unreadBillsTable"),
               QStringLiteral("Bills that could not be read on this computer"));
    _unreadTable->setColumnWidth(UnreadBillsModel::TimeColumn, 130);
    _unreadTable->setColumnWidth(UnreadBillsModel::StandingColumn, 260);
    _unreadTable->setColumnWidth(UnreadBillsModel::AmountColumn, 100);
    _unreadTable->setColumnWidth(UnreadBillsModel::ProblemColumn, 260);
    for (QWidget *part : std::initializer_list<QWidget *>{unreadTitle, unreadHint, _unreadTable}) {
        part->setVisible(anyUnread);
        layout->addWidget(part, part == _unreadTable ? 1 : 0);
    }

    _detail->setObjectName(QStringLiteral("refusedBillDetail"));
    _detail->setWordWrap(true);
    _detail->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textPrimary.name()));
    layout->addWidget(_detail);

    _wordRow->setObjectName(QStringLiteral("refusedBillWordRow"));
    auto *wordLayout = new QHBoxLayout(_wordRow);
    wordLayout->setContentsMargins(0, 0, 0, 0);
    auto *wordLabel = plainLabel(QStringLiteral("Why set it aside:"), _wordRow);
    wordLayout->addWidget(wordLabel);
    _word->setObjectName(QStringLiteral("refusedBillWord"));
    _word->setAccessibleName(QStringLiteral("Why the bill is set aside"));
    _word->setPlaceholderText(QStringLiteral("e.g. customer returned the strip"));
    _word->setMaxLength(120);
    wordLabel->setBuddy(_word);
    wordLayout->addWidget(_word, 1);
    _confirmSetAside = outlineButton(QStringLiteral("Set aside"),
                                     QStringLiteral("refusedBillConfirmSetAside"), theme::error, _wordRow);
    wordLayout->addWidget(_confirmSetAside);
    _wordRow->hide();
    layout->addWidget(_wordRow);

    auto *buttons = new QHBoxLayout;
    _reopen = outlineButton(QStringLiteral("Reopen on counter"), QStringLiteral("refusedBillReopen"),
                            theme::primaryDark, this);
    _setAside = outlineButton(QStringLiteral("Set aside…"), QStringLiteral("refusedBillSetAside"),
                              theme::error, this);
    QPushButton *close =
        outlineButton(QStringLiteral("Close"), QStringLiteral("refusedBillsClose"), theme::textPrimary, this);
    buttons->addWidget(_reopen);
    buttons->addWidget(_setAside);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    setTabOrder(_table, _unreadTable);
    setTabOrder(_unreadTable, _reopen);
    setTabOrder(_reopen, _setAside);
    setTabOrder(_setAside, close);

    connect(_reopen, &QPushButton::clicked, this, [this] { choose(Choice::Reopen); });
    connect(_table, &QTableView::activated, this, [this] { choose(Choice::Reopen); });
    connect(_setAside, &QPushButton::clicked, this, &RefusedBillsDialog::askForWord);
    connect(_confirmSetAside, &QPushButton::clicked, this, [this] { choose(Choice::SetAside); });
    connect(_word, &QLineEdit::returnPressed, this, [this] { choose(Choice::SetAside); });
    connect(_word, &QLineEdit::textChanged, this, &RefusedBillsDialog::render);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &RefusedBillsDialog::render);

    if (model->rowCount() > 0)
        _table->selectRow(0);
    render();
    resizeWithinScreen(this, QSize(900, 460), parent);
    _table->setFocus(Qt::OtherFocusReason);
}

std::optional<QString> RefusedBillsDialog::selectedReference() const
{
    const QModelIndex current = _table->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return _model->bill(current.row()).reference;
}

void RefusedBillsDialog::askForWord()
{
    if (!selectedReference())
        return;
    _wordRow->show();
    _word->setFocus(Qt::OtherFocusReason);
    render();
}

void RefusedBillsDialog::choose(Choice choice)
{
    const std::optional<QString> reference = selectedReference();
    if (!reference)
        return;
    const QString word = _word->text().trimmed();
    // A bill leaves the list only with the clerk's word on why.
    if (choice == Choice::SetAside && word.isEmpty())
        return;
    _chosen = Chosen{choice, *reference, choice == Choice::SetAside ? word : QString()};
    accept();
}

void RefusedBillsDialog::render()
{
    const QModelIndex current = _table->currentIndex();
    const bool any = current.isValid();
    _reopen->setEnabled(any);
    _setAside->setEnabled(any);
    _confirmSetAside->setEnabled(any && !_word->text().trimmed().isEmpty());
    if (!any) {
        _detail->setText(_model->rowCount() == 0 ? QStringLiteral("No refused bills.") : QString());
    } else {
        const int row = current.row();
        QStringList parts;
        for (int column = 0; column < RefusedBillsModel::ColumnCount; ++column)
            parts << _model->index(row, column).data(Qt::AccessibleTextRole).toString();
        _detail->setText(parts.join(QLatin1Char('\n')));
    }
    _detail->setAccessibleName(_detail->text());
}

} // namespace tessaro
