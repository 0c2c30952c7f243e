#pragma once
#include "DeviceSettings.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TCihazForm1;
}
namespace zdevices {
class DeviceLink;
}

// "Ayarlar ▸ Cihazlar": this till's receipt printer with its cash drawer and its
// customer displays, kept in section "Cihazlar" of the till's settings file.
class TCihazForm1 : public QDialog {
    Q_OBJECT
    Ui::TCihazForm1 *ui;

public:
    explicit TCihazForm1(QWidget *parent = nullptr);
    ~TCihazForm1() override;

    void showSettings(const zdevices::DeviceSettings &s);
    // The settings as the controls hold them.
    zdevices::DeviceSettings settings() const;
    // What is wrong with them, in Turkish; empty when they can be saved.
    QString problem() const;

signals:
    // Saved into the settings file: the till takes them at once.
    void saved(const zdevices::DeviceSettings &s);

private:
    void save();
    void testPrint();
    void codePageChosen(bool printer);
    std::unique_ptr<zdevices::DeviceLink> m_test;
};
