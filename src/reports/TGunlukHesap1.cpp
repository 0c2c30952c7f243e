#include "TGunlukHesap1.h"

TGunlukHesap1::TGunlukHesap1(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TGunlukHesap1"));
    setWindowTitle(QStringLiteral("Günlük Hesap"));
    resize(480, 320);
}
