#pragma once
// The program-wide windows, created once at start in a fixed order and kept until exit.
class TBarkodForm1;
class TKasiyer1;
class TKamForm1;
class TCariSatis1;
class TPosSatis1;
class TParamForm1;
class TFiyatGir1;
class TStokHar1;
class TFiyatDegis1;
class TBulForm1;
class TCariBul1;
class TGunlukSatis1;
class TFaturaForm1;
class THareketForm1;
class TParaUstu1;
class TGunlukHesap1;
class TDepartmanRap1;
class TBelgeTipiForm1;

extern TBarkodForm1 *BarkodForm1;
extern TKasiyer1 *Kasiyer1;
extern TKamForm1 *KamForm1;
extern TCariSatis1 *CariSatis1;
extern TPosSatis1 *PosSatis1;
extern TParamForm1 *ParamForm1;
extern TFiyatGir1 *FiyatGir1;
extern TStokHar1 *StokHar1;
extern TFiyatDegis1 *FiyatDegis1;
extern TBulForm1 *BulForm1;
extern TCariBul1 *CariBul1;
extern TGunlukSatis1 *GunlukSatis1;
extern TFaturaForm1 *FaturaForm1;
extern THareketForm1 *HareketForm1;
extern TParaUstu1 *ParaUstu1;
extern TGunlukHesap1 *GunlukHesap1;
extern TDepartmanRap1 *DepartmanRap1;
extern TBelgeTipiForm1 *BelgeTipiForm1;

// Creates every window, the main window first (the others are owned by it), and wires
// them to the main window's sale model. Defined with the main window (app).
void createForms();
void destroyForms();
