#pragma once

#include <optional>

#include <QDialog>

#include "features/refused_bills/refused_bills_model.h"
#include "features/refused_bills/unread_bills_model.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tessaro {

// "Refused Bills": the bills the server refused that the clerk has not settled, one row
// each, with "Reopen on counter" (Enter on a row does the same) and "Set aside…", which
// asks for a short word first. Below them, when there are any, the bills that could not
// be read on this computer, each with where it stands and why: listed only, since nobody
// refused them and one may be booked at the server. The dialog closes with the choice,
// which the caller carries out; "Close" or Esc chooses nothing.
class RefusedBillsDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Choice {
        Reopen,
        SetAside,
    };
    struct Chosen
    {
        Choice choice;
        QString reference;
        // The clerk's word, for a bill set aside.
        QString word;
    };

    RefusedBillsDialog(RefusedBillsModel *model, UnreadBillsModel *unread, QWidget *parent = nullptr);

    const std::optional<Chosen> &chosen() const { return _chosen; }
    QTableView *table() const { return _table; }
    QTableView *unreadTable() const { return _unreadTable; }

private:
    std::optional<QString> selectedReference() const;
    void choose(Choice choice);
    void askForWord();
    void render();

    RefusedBillsModel *_model;
    QTableView *_table;
    QTableView *_unreadTable;
    QLabel *_detail;
    QPushButton *_reopen;
    QPushButton *_setAside;
    QWidget *_wordRow;
    QLineEdit *_word;
    QPushButton *_confirmSetAside;
    std::optional<Chosen> _chosen;
};

} // namespace tessaro
