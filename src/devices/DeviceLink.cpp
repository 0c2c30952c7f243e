#include "DeviceLink.h"

#include "DevicePort.h"

#include <QThread>
#include <QTimer>
#include <utility>

namespace zdevices {

void PortWriter::write(const PortAddress &port, const QByteArray &bytes, int tags) {
    emit done(writeToPort(port, bytes), bytes.size(), tags);
}

DeviceLink::DeviceLink(Mode mode, QObject *parent)
    : QObject(parent), m_mode(mode), m_thread(new QThread), m_writer(new PortWriter) {
    m_thread->setObjectName(QStringLiteral("DeviceLink"));
    m_writer->moveToThread(m_thread);
    // Queued back to this thread; gone with the link, so a write that ends after the
    // link reports to nobody.
    connect(m_writer, &PortWriter::done, this, &DeviceLink::done);
    // The thread and its writer go once the thread has ended, whoever is still waiting.
    connect(m_thread, &QThread::finished, m_writer, &QObject::deleteLater);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->start();
}

DeviceLink::~DeviceLink() {
    m_thread->quit();
    // A write under way (a printer that does not answer) ends within its timeout in the
    // worker, and the thread then goes by itself; the window does not wait for it. The
    // writer is deleted as its thread ends, in either case.
    if (m_thread->wait(100)) {
        delete m_thread;
    }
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
    QMetaObject::invokeMethod(m_writer, [w = m_writer, port, bytes, tags] { w->write(port, bytes, tags); });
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
