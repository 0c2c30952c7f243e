#pragma once
#include <QFrame>

class FitLabel;

// After a cash sale: the amount received and the change, white on black, as large as the
// total beside which it stands and shrinking the same way on a narrow screen.
class TenderPanel : public QFrame {
    Q_OBJECT
public:
    // caption: the font of the row captions' kind; total: the amount label to match.
    TenderPanel(const QFont &caption, const FitLabel *total, QWidget *parent);
    void showTender(double alinan, double paraUstu);

private:
    FitLabel *m_alinan;
    FitLabel *m_paraUstu;
};
