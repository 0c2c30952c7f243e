#pragma once
#include "ProductSearch.h"

#include <QDialog>
#include <QPair>

namespace Ui {
class TBulForm1;
}
class QMenu;
class SqlRowsModel;

// Product search ("Stok Bul"): lists at most 25 products by the start of their barcode,
// code, name or special code and hands the chosen one to the sale screen's barcode
// entry. Created once; the boxes and the last list stay between openings.
class TBulForm1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TBulForm1 *ui;

public:
    explicit TBulForm1(QWidget *parent = nullptr);
    ~TBulForm1() override;

    QMenu *PopupMenu1;

    // Kod and Aciklama of the current row; empty when the list has none.
    QPair<QString, QString> currentProduct() const;
    // What choosing the current row enters on the sale screen: its barcode, or its code
    // when the barcode is empty or "0".
    QString chosenEntry() const;
    SqlRowsModel *model() const { return m_model; }

    void FormActivate();
    void Edit1Change();
    void Edit3Change();
    void Edit4Change();
    // Closes the window and enters the current row on the sale page.
    void Sec1();
    // Deletes the current product from the ERP database after a question.
    void Sil1Click();

signals:
    // The window closed on a product: its barcode (or code) for the sale screen's entry.
    void productChosen(const QString &entry);

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void search(ProductSearch::Box box, const QString &text);
    void moveRow(int delta);
    bool showsMessageOverMe() const;
    SqlRowsModel *m_model;
    // A message box over the window re-activates it when closed; that activation must
    // not search again (a failing search would otherwise repeat its message forever).
    bool m_skipActivation = false;
};
