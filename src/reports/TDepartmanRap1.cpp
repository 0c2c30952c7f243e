#include "TDepartmanRap1.h"

TDepartmanRap1::TDepartmanRap1(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDepartmanRap1"));
    setWindowTitle(QStringLiteral("Departman Raporu"));
    resize(480, 320);
}
