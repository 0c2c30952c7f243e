#include "Forms.h"

#include "Messages.h"
#include "ReceiptPrint.h"
#include "SaleModel.h"

#include "TBarkodForm1.h"
#include "TBelgeTipiForm1.h"
#include "TBulForm1.h"
#include "TCariBul1.h"
#include "TCariSatis1.h"
#include "TDepartmanRap1.h"
#include "TFaturaForm1.h"
#include "TFiyatDegis1.h"
#include "TFiyatGir1.h"
#include "TGunlukHesap1.h"
#include "TGunlukSatis1.h"
#include "THareketForm1.h"
#include "TKamForm1.h"
#include "TKasiyer1.h"
#include "TParaUstu1.h"
#include "TParamForm1.h"
#include "TPosSatis1.h"
#include "TStokHar1.h"

void createForms() {
    BarkodForm1 = new TBarkodForm1;
    QWidget *owner = BarkodForm1;
    Kasiyer1 = new TKasiyer1(owner);
    KamForm1 = new TKamForm1(owner);
    CariSatis1 = new TCariSatis1(owner);
    PosSatis1 = new TPosSatis1(owner);
    ParamForm1 = new TParamForm1(owner);
    FiyatGir1 = new TFiyatGir1(owner);
    StokHar1 = new TStokHar1(owner);
    FiyatDegis1 = new TFiyatDegis1(owner);
    BulForm1 = new TBulForm1(owner);
    CariBul1 = new TCariBul1(owner);
    GunlukSatis1 = new TGunlukSatis1(owner);
    FaturaForm1 = new TFaturaForm1(owner);
    HareketForm1 = new THareketForm1(owner);
    ParaUstu1 = new TParaUstu1(owner);
    GunlukHesap1 = new TGunlukHesap1(owner);
    DepartmanRap1 = new TDepartmanRap1(owner);
    BelgeTipiForm1 = new TBelgeTipiForm1(owner);
    // Saving the parameters applies manager mode to the main window at once.
    QObject::connect(ParamForm1, &TParamForm1::managerModeChanged, BarkodForm1,
                     [](bool on) { BarkodForm1->applyManagerMode(on, true); });
    // The windows below the main window work on the sale model; they are wired to it here.
    zsale::SaleModel *sale = BarkodForm1->sale;
    auto publish = [sale] { sale->setParameters(ParamForm1->parameters()); };
    QObject::connect(ParamForm1, &TParamForm1::parametersChanged, sale, publish);
    publish();
    QObject::connect(Kasiyer1, &TKasiyer1::loggedIn, sale, &zsale::SaleModel::setCashier);
    QObject::connect(BulForm1, &TBulForm1::productChosen, BarkodForm1, &TBarkodForm1::enterChosenProduct);
    HareketForm1->setSale(sale);
    // The invoice conversion's "Cari Seç" is the customer search: the account it is
    // left on with Enter or a double click.
    FaturaForm1->setAccountChooser([] {
        const bool chosen = CariBul1->exec() == QDialog::Accepted;
        return chosen && CariBul1->hasCurrent() ? CariBul1->current().kod : QString();
    });
    QObject::connect(HareketForm1, &THareketForm1::recalled, BarkodForm1,
                     [] { guarded([] { BarkodForm1->ToplamHesapla(); }); });
    // A copy from the movements browser: the outcome is told over the browser, where the
    // user is.
    QObject::connect(HareketForm1, &THareketForm1::reprintRequested, BarkodForm1, [sale](qint64 refNo) {
        guarded([&] {
            receiptprint::printAndTell(
                refNo, sale, [](const QString &text) { messages().info(text, QStringLiteral("Kopya Yazdır")); },
                HareketForm1, true);
        });
    });
}

void destroyForms() {
    reports::waitForPrints(); // a receipt being printed is printed whole
    delete BarkodForm1; // owns the others
    BarkodForm1 = nullptr;
    Kasiyer1 = nullptr;
    KamForm1 = nullptr;
    CariSatis1 = nullptr;
    PosSatis1 = nullptr;
    ParamForm1 = nullptr;
    FiyatGir1 = nullptr;
    StokHar1 = nullptr;
    FiyatDegis1 = nullptr;
    BulForm1 = nullptr;
    CariBul1 = nullptr;
    GunlukSatis1 = nullptr;
    FaturaForm1 = nullptr;
    HareketForm1 = nullptr;
    ParaUstu1 = nullptr;
    GunlukHesap1 = nullptr;
    DepartmanRap1 = nullptr;
    BelgeTipiForm1 = nullptr;
}
