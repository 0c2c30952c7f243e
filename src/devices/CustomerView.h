#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

namespace zsale {
class SaleModel;
}

namespace zdevices {

// What the customer is shown of the sale: the line just rung up, the total, and after a
// sale the amount paid and the change. Follows the sale model's signals; the customer
// display window and the pole display both show it.
class CustomerView : public QObject {
    Q_OBJECT
public:
    struct State {
        bool hasLine = false;
        QString name;
        double quantity = 0;
        QString unit;
        double price = 0;
        double amount = 0;
        double total = 0;
        int lines = 0;
        // After a completed sale, until the next line.
        bool paid = false;
        double paidTotal = 0;
        bool counted = false; // cash counted in the change dialog: received and change known
        double received = 0;
        double change = 0;
    };

    explicit CustomerView(zsale::SaleModel *sale, QObject *parent = nullptr);
    const State &state() const { return m_state; }
    // The two lines of a pole display of `width` characters.
    QStringList poleLines(int width) const;

signals:
    void changed();

private:
    void follow(int row);
    void update();
    void completed(qint64 fatRefNo);
    zsale::SaleModel *m_sale;
    State m_state;
    int m_row = -1; // the line last added or changed
};

} // namespace zdevices
