/*
 * Builds a black panel with two rows, "Alınan" (received) and "Para Üstü" (change), each a caption
 * next to a FitLabel amount. The amount labels copy the font, designed size and floor size of the
 * given total label, so they start at its size and shrink in the same way. showTender() fills both
 * amounts and makes the panel visible.
 */
#include "TenderPanel.h"

#include "FitWidgets.h"
#include "Numbers.h"

#include <QGridLayout>

TenderPanel::TenderPanel(const QFont &captionFont, const FitLabel *total, QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ParaUstuPanel"));
    setStyleSheet(
        QStringLiteral("QFrame#ParaUstuPanel { background: black; } QLabel { background: black; color: white; }"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 2, 8, 2);
    grid->setVerticalSpacing(0);
    QFont caption = captionFont;
    caption.setPointSize(20);
    // Adds a caption at column 0 and an amount at column 1 of the given row, and returns the
    // amount label. The caption's object name is the amount's name plus "Baslik".
    auto addRow = [&](int row, const QString &text, const char *name, const QString &colour) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name) + QStringLiteral("Baslik"));
        l->setFont(caption);
        auto *v = new FitLabel(this);
        v->setObjectName(QString::fromLatin1(name));
        QFont f = total->font();
        // Starts from the total's designed size rather than its current, possibly shrunk, font
        // size.
        f.setPointSizeF(total->designedPointSize());
        v->setFont(f);
        // The label fits its font to this sample, so amounts up to seven digits before the comma
        // stay readable; the trailing space matches the one showTender() appends.
        v->setWidestText(QStringLiteral("1.000.000,00 "));
        v->setFloorPointSize(total->floorPointSize());
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
        // Expanding, so the amount takes whatever width the caption leaves.
        v->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        grid->addWidget(l, row, 0);
        grid->addWidget(v, row, 1);
        return v;
    };
    m_alinan = addRow(0, QStringLiteral("Alınan"), "TenderAlinan", QStringLiteral("#40ff40"));
    m_paraUstu = addRow(1, QStringLiteral("Para Üstü"), "TenderParaUstu", QStringLiteral("yellow"));
}

void TenderPanel::showTender(double alinan, double paraUstu) {
    // The appended space keeps the digits off the right edge, as in the widest sample.
    m_alinan->setText(zcore::formatMoney(alinan) + QLatin1Char(' '));
    m_paraUstu->setText(zcore::formatMoney(paraUstu) + QLatin1Char(' '));
    show();
}
