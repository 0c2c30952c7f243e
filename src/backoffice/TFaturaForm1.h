#pragma once
#include <QDialog>
#include <QString>
#include <QTimer>
#include <functional>

namespace Ui {
class TFaturaForm1;
}
class RetailLinesModel;

// "Fatura Oluşturma": retail receipt lines are picked one by one (double click) into
// the picked list and turned into one sales invoice. The invoice goes to the account the
// picked lines came from when they share one (an account sale), else to the default
// account; the manager may choose another ("Cari Seç"). The picks of this window are its
// own: it frees and converts only the lines it marked.
class TFaturaForm1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TFaturaForm1 *ui;

public:
    explicit TFaturaForm1(QWidget *parent = nullptr);
    ~TFaturaForm1() override;

    // The source list holds at most this many lines, newest receipt first.
    static constexpr int kListLimit = 500;

    // Opens the window modally with an empty picked list (menu "Fatura Oluşturma").
    void openEmpty();
    // Reloads the source list ("Yenile").
    void loadSourceList();
    // Picks the source row (double click).
    void pickRow(int row);
    // "Satış Faturası Yap".
    void convertPicked();
    // "Temizle": frees this window's picks.
    void releasePicked(bool reload = true);
    // "Cari Seç": the account chooser runs and its account stands for this invoice.
    void chooseAccount();
    // The chooser "Cari Seç" runs: the code of the chosen account, empty when cancelled.
    void setAccountChooser(std::function<QString()> chooser) { m_chooser = std::move(chooser); }
    // The code of the account the invoice goes to, as the window shows it.
    QString invoiceAccount() const { return m_account; }

    RetailLinesModel *sourceModel() const { return m_source; }
    RetailLinesModel *pickedModel() const { return m_picked; }

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void showPickedTotal();
    // Works out and shows the invoice's account: the chosen one, else the one the picked
    // lines propose, else the default account of the parameters.
    void showAccount();
    RetailLinesModel *m_source;
    RetailLinesModel *m_picked;
    QTimer m_filterTimer;
    std::function<QString()> m_chooser;
    QString m_chosen;  // chosen with "Cari Seç" for the lines picked now
    QString m_account; // the account shown
};
