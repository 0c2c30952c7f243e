#pragma once
#include "DeviceSettings.h"

#include <QByteArray>
#include <QObject>

class QThread;

namespace zdevices {

// Writes for a DeviceLink, in the link's worker thread.
class PortWriter : public QObject {
    Q_OBJECT
public:
    void write(const zdevices::PortAddress &port, const QByteArray &bytes, int tags);
signals:
    void done(const QString &error, qsizetype bytes, int tags);
};

// Sends bytes to one device from a worker thread of its own, so that a printer that is
// off or missing never holds up the sale or the window. What is handed over within one
// turn of the event loop goes as one write (a receipt and the drawer kick of the same
// sale: one attempt, one message when it fails). While a write is under way, what comes
// in waits and goes next; in Latest mode only the newest picture waits (a display).
class DeviceLink : public QObject {
    Q_OBJECT
public:
    enum class Mode { Append, Latest };
    explicit DeviceLink(Mode mode, QObject *parent = nullptr);
    // Returns at once: a write under way finishes in its thread, which then goes.
    ~DeviceLink() override;

    void setPort(const PortAddress &port);
    const PortAddress &port() const { return m_port; }
    // Queues the bytes; returns at once. tags (flags of the caller's) say what the bytes
    // are: the signals hand back the tags of everything the write carried.
    void send(const QByteArray &bytes, int tags = 0);
    // The tags of what waits to be written (not of a write under way).
    int pendingTags() const { return m_pendingTags; }
    // Nothing waiting and nothing under way.
    bool idle() const { return !m_inFlight && m_pending.isEmpty(); }

signals:
    // One write failed: why, in Turkish (without the device's address).
    void failed(const QString &why, int tags);
    void written(qsizetype bytes, int tags);

private:
    void flush();
    void done(const QString &error, qsizetype bytes, int tags);
    Mode m_mode;
    PortAddress m_port;
    QByteArray m_pending;
    int m_pendingTags = 0;
    bool m_flushDue = false;
    bool m_inFlight = false;
    QThread *m_thread;
    PortWriter *m_writer;
};

} // namespace zdevices
