#pragma once
#include "SaleSettings.h"

#include <QDialog>

namespace Ui {
class TParamForm1;
}

// The sale parameters. Created once and never destroyed: the sale screen reads most
// parameters straight from these controls at the moment of use, so an edit acts at
// once, even before it is saved.
class TParamForm1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TParamForm1 *ui;

public:
    explicit TParamForm1(QWidget *parent = nullptr);
    ~TParamForm1() override;

    // Live values, read where the sale screen needs them.
    QString flag() const;
    QString yaz() const;
    QString stokBakiye() const;
    QString fiyatGir() const;
    QString depo() const;
    QString cariKod() const;
    QString depart() const;
    bool kdvDahil() const;
    bool paraUstu() const;
    bool kasaTahsil() const;
    int perFisTipi() const;
    int satFisTipi() const;
    int proFisTipi() const;
    int iadeFisTipi() const;
    // The sale parameters as typed values, read from the controls as they stand.
    zsale::SaleParameters parameters() const;

    // The parameters of the settings file into the controls, at start.
    void showStartSettings(const zsale::StartSettings &s);
    // Fills the lists of cash accounts, warehouses and workplaces from the database.
    void refillLists();
    // The label under "Cari Kod:": the account retail sales post to.
    void showRetailAccount();
    // "Kaydet": write the parameters, close, apply manager mode.
    void Kaydet();

signals:
    void managerModeChanged(bool on);
    // A control of the sale parameters changed: parameters() is different now.
    void parametersChanged();

protected:
    bool event(QEvent *e) override;

private:
    void loadFromSettings();
    bool m_skipActivation = false;
};
