#pragma once
// The "Kasa" menu's shift commands: Gün Başı (opening float), Kasaya Para Giriş and
// Kasadan Para Çıkış (amount and reason), X Raporu (the open shift so far), Z Raporu /
// Gün Sonu (the drawer counted, the shift closed, the Z report) and Vardiyalar (the
// till's shifts; a closed one reprinted, never changed). Keyboard only: Enter goes on
// to the next field and, in the last one, does the command; Escape gives up.
#include "CashCount.h"
#include "Rights.h"
#include "Shift.h"

#include <QDialog>
#include <QList>
#include <functional>

class CurrencyEdit;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// What the shift commands need of the main window.
struct ShiftContext {
    std::function<QString()> till;    // this till's code
    std::function<QString()> cashier; // the cashier logged in
    // The cashier's right, or a manager's approval asked on the spot (the approver in *approver).
    std::function<bool(zday::Right, QString *approver)> mayUse;
    // A receipt with lines is on the screen (the day cannot be closed under it).
    std::function<bool()> saleOnScreen;
};

// "Gün Başı": the opening float of a new shift.
class TGunBasi1 : public QDialog {
    Q_OBJECT
public:
    TGunBasi1(QWidget *parent, QString till, QString cashier);
    // The shift opened, once the dialog was accepted.
    const zday::Shift &opened() const { return m_opened; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void openDay();
    QString m_till, m_cashier;
    CurrencyEdit *m_float;
    zday::Shift m_opened;
};

// "Kasaya Para Giriş" / "Kasadan Para Çıkış": amount and reason.
class TKasaHareket1 : public QDialog {
    Q_OBJECT
public:
    TKasaHareket1(QWidget *parent, zday::Shift shift, QString cashier, QString approver, bool in);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void record();
    zday::Shift m_shift;
    QString m_cashier, m_approver;
    bool m_in;
    CurrencyEdit *m_amount;
    QLineEdit *m_reason;
};

// "Z Raporu / Gün Sonu": the drawer counted per banknote and coin (or as one amount)
// against the cash the till expects, then the shift closed.
class TGunSonu1 : public QDialog {
    Q_OBJECT
public:
    TGunSonu1(QWidget *parent, zday::Shift shift, QString cashier, QString approver = {});
    const zday::Shift &closed() const { return m_closed; }
    // The counted cash as it stands; nothing when a field does not hold a valid count
    // (*problem then says which, in the till's words).
    std::optional<double> counted(QString *problem = nullptr) const;
    double expected() const { return m_figures.expectedCash(); }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void refresh();
    void closeShift();
    zday::Shift m_shift;
    QString m_cashier, m_approver;
    zday::ShiftFigures m_figures;
    QList<QLineEdit *> m_pieces;
    QList<QLabel *> m_pieceTotals;
    QCheckBox *m_single;
    CurrencyEdit *m_amount;
    QLabel *m_counted, *m_difference;
    zday::Shift m_closed;
};

// "Vardiyalar": the till's shifts, newest first; Enter or "Önizle" shows the report of
// the chosen one (Z for a closed shift, X for the open one).
class TVardiyalar1 : public QDialog {
    Q_OBJECT
public:
    TVardiyalar1(QWidget *parent, QString till);
    void reload();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void preview();
    QString m_till;
    QTableWidget *m_grid;
    QList<zday::Shift> m_shifts;
};

namespace shiftwindows {
// Opens the preview of the shift's report (X while open, Z once closed).
void previewShift(QWidget *parent, const zday::Shift &s);

struct Actions {
    QAction *gunBasi, *kasaGiris, *kasaCikis, *xRaporu, *zRaporu, *vardiyalar, *sablon;
};
// Wires the "Kasa" menu's commands (and the template command of "Ayarlar ▸ Yazıcı").
void connectActions(QWidget *form, const Actions &a, ShiftContext ctx);
} // namespace shiftwindows
