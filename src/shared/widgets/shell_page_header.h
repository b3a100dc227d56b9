#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace tessaro {

// The title bar of a page in the main window: title and subtitle, the page's actions
// at the right end, and optionally a search field under them. The search field keeps
// its text whatever else changes; the page only hears of every change.
class ShellPageHeader : public QWidget
{
    Q_OBJECT

public:
    ShellPageHeader(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    // Replaces the controls at the right end of the title row; the header takes them.
    void setActions(const QList<QWidget *> &actions);
    void setShowSearch(bool show);
    // The hint inside the search field; none gives "Search…".
    void setSearchHint(const std::optional<QString> &hint);
    // Called with the field's whole text after every change.
    void setOnSearchChanged(std::function<void(const QString &)> callback);

    QString title() const;
    QString subtitle() const;
    QList<QWidget *> actions() const { return _actions; }
    bool showsSearch() const { return _showSearch; }
    QLineEdit *searchField() const { return _search; }

    static QString defaultSearchHint();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *_title;
    QLabel *_subtitle;
    QHBoxLayout *_actionsRow;
    QList<QWidget *> _actions;
    QLineEdit *_search;
    bool _showSearch = false;
    std::function<void(const QString &)> _onSearchChanged;
};

} // namespace tessaro
