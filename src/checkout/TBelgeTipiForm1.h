#pragma once
#include <QDialog>

namespace Ui {
class TBelgeTipiForm1;
}

// Invoice details handed to the fiscal device in document mode "FATURA". The values
// stay while the sale is on screen (a refused hand-over is tried again with them) and
// are cleared when it is completed or cancelled: one customer's tax number never
// reaches the next customer's invoice.
class TBelgeTipiForm1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TBelgeTipiForm1 *ui;

public:
    explicit TBelgeTipiForm1(QWidget *parent = nullptr);
    ~TBelgeTipiForm1() override;

    // 2 for "E-Arşiv", 1 otherwise.
    int faturaTuru() const;
    // 0 for an 11-character identity number, 1 for a 10-character tax number, -1 for
    // any other length.
    int mukellefTuru() const;
    // The document number and the tax or identity number, as typed.
    QString belgeNo() const;
    QString vergiNo() const;
    // Back to the start values: "E-Arşiv", no numbers, "Nihai Tüketici".
    void reset();

protected:
    void showEvent(QShowEvent *e) override;
};
