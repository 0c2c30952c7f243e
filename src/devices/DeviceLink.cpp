#include "DeviceLink.h"

#include "DevicePort.h"

#include <QTimer>
#include <utility>

namespace zdevices {

DeviceLink::DeviceLink(Mode mode, QObject *parent) : QObject(parent), m_mode(mode), m_worker(new QObject) {
    m_thread.setObjectName(QStringLiteral("DeviceLink"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

DeviceLink::~DeviceLink() {
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void DeviceLink::setPort(const PortAddress &port) {
    m_port = port;
}

void DeviceLink::send(const QByteArray &bytes, int tags) {
    if (m_mode == Mode::Latest) {
        m_pending = bytes;
        m_pendingTags = tags;
    } else {
        m_pending += bytes;
        m_pendingTags |= tags;
    }
    if (!m_flushDue && !m_inFlight) {
        m_flushDue = true;
        QTimer::singleShot(0, this, &DeviceLink::flush);
    }
}

void DeviceLink::flush() {
    m_flushDue = false;
    if (m_inFlight || m_pending.isEmpty()) {
        return;
    }
    m_inFlight = true;
    const QByteArray bytes = std::exchange(m_pending, {});
    const int tags = std::exchange(m_pendingTags, 0);
    const PortAddress port = m_port;
    // The link outlives every write it started: its destructor waits for the thread.
    QMetaObject::invokeMethod(m_worker, [this, port, bytes, tags] {
        const QString error = writeToPort(port, bytes);
        QMetaObject::invokeMethod(
            this, [this, error, n = bytes.size(), tags] { done(error, n, tags); }, Qt::QueuedConnection);
    });
}

void DeviceLink::done(const QString &error, qsizetype bytes, int tags) {
    m_inFlight = false;
    if (error.isEmpty()) {
        emit written(bytes, tags);
    } else {
        emit failed(error, tags);
    }
    if (!m_pending.isEmpty() && !m_flushDue) {
        m_flushDue = true;
        QTimer::singleShot(0, this, &DeviceLink::flush);
    }
}

} // namespace zdevices
