#include "TCariSatis1.h"

TCariSatis1::TCariSatis1(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TCariSatis1"));
    setWindowTitle(QStringLiteral("Borç Dekontu"));
    resize(480, 320);
}
