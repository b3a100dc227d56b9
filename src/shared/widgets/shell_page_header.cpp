/*
 * Builds the title bar of a page: a row with the title and subtitle on the left and the page's
 * actions on the right, and under it a search field that stays hidden until setShowSearch(true).
 * The constructor creates the labels with their text, then sends that text through setTitle,
 * setSubtitle and setSearchHint again, so the first values get the same accessible names and
 * subtitle visibility as any later call. Each change to the search text goes to the callback, if
 * one is set. paintEvent draws the background and a divider line along the bottom edge.
 */
#include "shared/widgets/shell_page_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

constexpr int searchWidth = 420;
constexpr int searchGap = 14;

} // namespace

ShellPageHeader::ShellPageHeader(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
    , _title(plainLabel(title, this))
    , _subtitle(plainLabel(subtitle, this))
    , _actionsRow(new QHBoxLayout)
    , _search(new QLineEdit(this))
{
    setObjectName(QStringLiteral("shellPageHeader"));
    // A fixed vertical policy keeps the header at its size hint's height, so the page below gets
    // all the extra room.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(searchGap);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    auto *titleColumn = new QVBoxLayout;
    titleColumn->setSpacing(4);

    _title->setObjectName(QStringLiteral("pageTitle"));
    _title->setTextFormat(Qt::PlainText);
    QFont titleFont = font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    _title->setFont(titleFont);
    _title->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textPrimary.name()));
    titleColumn->addWidget(_title);

    _subtitle->setObjectName(QStringLiteral("pageSubtitle"));
    _subtitle->setTextFormat(Qt::PlainText);
    _subtitle->setWordWrap(true);
    QFont subtitleFont = font();
    subtitleFont.setPixelSize(13);
    _subtitle->setFont(subtitleFont);
    _subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    titleColumn->addWidget(_subtitle);

    // Stretch 1 lets the title column take the spare width, which pushes the actions row to the
    // right end.
    titleRow->addLayout(titleColumn, 1);
    _actionsRow->setSpacing(8);
    titleRow->addLayout(_actionsRow);
    layout->addLayout(titleRow);

    _search->setObjectName(QStringLiteral("pageSearchField"));
    _search->setFixedWidth(searchWidth);
    _search->setClearButtonEnabled(true);
    _search->addAction(lineIconAsIcon(LineIcon::Search, theme::textMuted), QLineEdit::LeadingPosition);
    _search->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px;"
                       " padding: 5px 8px; font-size: 13px; }"
                       "QLineEdit:focus { border-color: %3; }")
            .arg(theme::background.name(), theme::border.name(), theme::primary.name()));
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The callback may never have been set, and calling an empty std::function would throw.
        if (_onSearchChanged)
            _onSearchChanged(text);
    });
    layout->addWidget(_search, 0, Qt::AlignLeft);
    _search->setVisible(false);
    // Repeating the text through the setters sets the accessible names and hides an empty
    // subtitle.
    setSearchHint(std::nullopt);
    setTitle(title);
    setSubtitle(subtitle);
}

QString ShellPageHeader::defaultSearchHint()
{
    return QStringLiteral("Search\u2026");
}

void ShellPageHeader::setTitle(const QString &title)
{
    _title->setText(title);
    _title->setAccessibleName(title);
}

void ShellPageHeader::setSubtitle(const QString &subtitle)
{
    _subtitle->setText(subtitle);
    _subtitle->setAccessibleName(subtitle);
    // Hiding an empty subtitle leaves no blank line under the title.
    _subtitle->setVisible(!subtitle.isEmpty());
}

void ShellPageHeader::setActions(const QList<QWidget *> &actions)
{
    // Old widgets that are not in the new list are deleted later, and those that stay are added
    // again. Example: old {A, B} and new {B, C} deletes A, then lays out B and C.
    for (QWidget *old : std::as_const(_actions)) {
        if (!actions.contains(old))
            old->deleteLater();
    }
    // Deleting the layout items removes only the layout's entries; the widgets themselves stay
    // alive.
    while (_actionsRow->count() > 0)
        delete _actionsRow->takeAt(0);
    _actions = actions;
    for (QWidget *action : actions)
        _actionsRow->addWidget(action);
}

void ShellPageHeader::setShowSearch(bool show)
{
    _showSearch = show;
    _search->setVisible(show);
}

void ShellPageHeader::setSearchHint(const std::optional<QString> &hint)
{
    // Only nullopt falls back to the default hint; an empty string given explicitly leaves the
    // field without a hint.
    const QString text = hint.value_or(defaultSearchHint());
    _search->setPlaceholderText(text);
    _search->setAccessibleName(text);
}

void ShellPageHeader::setOnSearchChanged(std::function<void(const QString &)> callback)
{
    _onSearchChanged = std::move(callback);
}

QString ShellPageHeader::title() const
{
    return _title->text();
}

QString ShellPageHeader::subtitle() const
{
    return _subtitle->text();
}

void ShellPageHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::surface);
    // A one-pixel line in the border colour along the bottom row separates the header from the
    // page.
    painter.fillRect(QRect(0, height() - 1, width(), 1), theme::border);
}

} // namespace tessaro
