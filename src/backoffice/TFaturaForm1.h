#pragma once
#include <QDialog>
#include <QString>
#include <QTimer>

namespace Ui {
class TFaturaForm1;
}
class RetailLinesModel;

// "Fatura Oluşturma": retail receipt lines are picked one by one (double click) into
// the picked list and turned into one sales invoice on the default account. The picks
// of this window are its own: it frees and converts only the lines it marked.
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

    RetailLinesModel *sourceModel() const { return m_source; }
    RetailLinesModel *pickedModel() const { return m_picked; }

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void showPickedTotal();
    RetailLinesModel *m_source;
    RetailLinesModel *m_picked;
    QTimer m_filterTimer;
};
