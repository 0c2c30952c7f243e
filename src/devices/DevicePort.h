#pragma once
#include "DeviceSettings.h"

#include <QByteArray>
#include <QString>

namespace zdevices {

// Writes the bytes to the device and returns; empty when all of them were taken, else
// what went wrong, in Turkish. Blocks for at most a few times the port's timeout, so it
// runs in a worker thread (DeviceLink), never in the window's.
QString writeToPort(const PortAddress &port, const QByteArray &bytes);

} // namespace zdevices
