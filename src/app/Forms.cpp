#include "Forms.h"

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

TBarkodForm1 *BarkodForm1 = nullptr;
TKasiyer1 *Kasiyer1 = nullptr;
TKamForm1 *KamForm1 = nullptr;
TCariSatis1 *CariSatis1 = nullptr;
TPosSatis1 *PosSatis1 = nullptr;
TParamForm1 *ParamForm1 = nullptr;
TFiyatGir1 *FiyatGir1 = nullptr;
TStokHar1 *StokHar1 = nullptr;
TFiyatDegis1 *FiyatDegis1 = nullptr;
TBulForm1 *BulForm1 = nullptr;
TCariBul1 *CariBul1 = nullptr;
TGunlukSatis1 *GunlukSatis1 = nullptr;
TFaturaForm1 *FaturaForm1 = nullptr;
THareketForm1 *HareketForm1 = nullptr;
TParaUstu1 *ParaUstu1 = nullptr;
TGunlukHesap1 *GunlukHesap1 = nullptr;
TDepartmanRap1 *DepartmanRap1 = nullptr;
TBelgeTipiForm1 *BelgeTipiForm1 = nullptr;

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
}

void destroyForms() {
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
