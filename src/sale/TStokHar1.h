#pragma once
#include <QDialog>

namespace Ui {
class TStokHar1;
}
class SqlRowsModel;

// The stock movements of one product, shown beside the price-entry dialog.
class TStokHar1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TStokHar1 *ui;

public:
    explicit TStokHar1(QWidget *parent = nullptr);
    ~TStokHar1() override;

    // Shows the window without blocking and lists the movements of product kod, oldest
    // first. A database error is shown as a message.
    void showHistory(const QString &kod);
    SqlRowsModel *model() const { return m_model; }

private:
    SqlRowsModel *m_model;
};
