// The program-wide windows (see Forms.h): set by createForms() at start, cleared by
// destroyForms(). Kept here, below every window, so that any window can reach another
// through its header without reaching up into the main window.
#include "Forms.h"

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
