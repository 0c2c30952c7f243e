/*
 * Sends a byte block to a printer or pole display and reports the result as text: an empty string
 * on success, otherwise a Turkish message. writeToPort rejects an unset port, then sends Network
 * ports to writeNetwork and every other kind to writeDevice. writeNetwork speaks raw TCP through a
 * blocking QTcpSocket, with port 9100 when the address names none. writeDevice opens the device
 * file non-blocking, puts a serial tty into raw mode, and hands the descriptor to writeFd. writeFd
 * writes until every byte is taken, waiting with poll for room. Fd closes the descriptor on every
 * return path.
 */
#include "DevicePort.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace zdevices {
namespace {

// Maps the errno values a printer or serial port commonly gives to the till's own wording; any
// other value falls back to strerror, read in the local 8-bit encoding.
QString errnoText(int e) {
    switch (e) {
    case ENOENT:
        return QStringLiteral("aygıt yok (takılı ya da açık değil)");
    case ENODEV:
    case ENXIO:
        return QStringLiteral("aygıt bağlı değil ya da kapalı");
    case EACCES:
    case EPERM:
        return QStringLiteral("aygıta yazma izni yok (kullanıcı lp ya da dialout grubunda olmalı)");
    case EBUSY:
        return QStringLiteral("aygıtı başka bir program kullanıyor");
    case EIO:
        return QStringLiteral("aygıt yazılamadı (kağıt bitmiş, kapak açık ya da kablo çıkmış olabilir)");
    case ETIMEDOUT:
    // EAGAIN is worded like a timeout; writeFd never passes it here, since it polls instead, but
    // open on a non-blocking device can still yield it.
    case EAGAIN:
        return QStringLiteral("aygıt zamanında cevap vermedi");
    default:
        return QString::fromLocal8Bit(std::strerror(e));
    }
}

// Any rate not listed falls back to B9600, the same set and fallback as sensibleBaud in
// DeviceSettings; for example 14400 gives B9600.
speed_t speedOf(int baud) {
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B9600;
    }
}

// A file descriptor closed on every way out.
struct Fd {
    // -1 means there is nothing to close, so a failed open that stores -1 skips close in the
    // destructor.
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Loops until every byte is written; a partial write only advances `done`. Each poll wait is
// limited to timeoutMs but restarts after every partial write, so a slow device can take several
// timeouts in total.
QString writeFd(int fd, const QByteArray &bytes, int timeoutMs) {
    qsizetype done = 0;
    // Empty `bytes` never enters the loop: nothing is written and success is returned.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A zero return, or EAGAIN/EWOULDBLOCK from the non-blocking descriptor, is not an error:
        // control goes on to poll for room.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return errnoText(errno);
        }
        // The device takes nothing for now: wait a while for room, and no longer.
        pollfd p{fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, timeoutMs);
        if (r == 0) {
            // The seconds use 'g' with two significant digits: 3000 ms shows as "3" and 1500 ms as
            // "1.5".
            return QStringLiteral("aygıt %1 saniye içinde veri almadı (kapalı ya da kağıt bitmiş olabilir)")
                .arg(timeoutMs / 1000.0, 0, 'g', 2);
        }
        // A poll interrupted by a signal just loops back to try the write again.
        if (r < 0 && errno != EINTR) {
            return errnoText(errno);
        }
        // Error, hang-up or invalid-descriptor flags mean the device is gone, so the message for
        // EIO is returned.
        if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            return errnoText(EIO);
        }
    }
    return {};
}

QString writeDevice(const PortAddress &port, const QByteArray &bytes) {
    const QByteArray path = port.address.trimmed().toLocal8Bit();
    // Never created: a missing printer's device file is reported, not made.
    const int flags = port.kind == PortKind::Serial ? O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC
                                                    : O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    // O_NONBLOCK keeps open and write from hanging on a dead device; writes then return EAGAIN,
    // which writeFd turns into bounded poll waits. With no O_CREAT, a missing path fails with
    // ENOENT.
    Fd f{::open(path.constData(), flags)};
    if (f.fd < 0) {
        return errnoText(errno);
    }
    // A Serial address that is not a tty, such as an ordinary file, is written as is, with no line
    // settings.
    if (port.kind == PortKind::Serial && ::isatty(f.fd)) {
        termios t{};
        // If tcgetattr fails, the port keeps whatever settings it had. cfmakeraw stops the driver
        // from translating bytes such as LF, which the ESC/POS stream relies on.
        if (::tcgetattr(f.fd, &t) == 0) {
            ::cfmakeraw(&t);
            ::cfsetispeed(&t, speedOf(port.baud));
            ::cfsetospeed(&t, speedOf(port.baud));
            // CLOCAL ignores the modem control lines and CREAD enables the receiver; clearing
            // CRTSCTS keeps writes from waiting on a CTS line the device may not drive.
            t.c_cflag |= CLOCAL | CREAD;
            t.c_cflag &= ~CRTSCTS;
            ::tcsetattr(f.fd, TCSANOW, &t);
        }
    }
    return writeFd(f.fd, bytes, port.timeoutMs);
}

QString writeNetwork(const PortAddress &port, const QByteArray &bytes) {
    QString host = port.address.trimmed();
    quint16 tcpPort = 9100;
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool ok = false;
        const uint p = host.mid(colon + 1).toUInt(&ok);
        if (!ok || p == 0 || p > 65535) {
            return QStringLiteral("adresin kapı numarası geçerli değil");
        }
        tcpPort = quint16(p);
        host = host.left(colon);
    }
    QTcpSocket s;
    s.connectToHost(host, tcpPort);
    // Blocking waits are used throughout, each limited to timeoutMs, which is why the header says
    // this runs off the window's thread.
    if (!s.waitForConnected(port.timeoutMs)) {
        switch (s.error()) {
        case QAbstractSocket::ConnectionRefusedError:
            return QStringLiteral("bağlantı reddedildi (yazıcı kapalı ya da adres yanlış)");
        case QAbstractSocket::HostNotFoundError:
            return QStringLiteral("adres bulunamadı");
        case QAbstractSocket::SocketTimeoutError:
            return QStringLiteral("%1 saniye içinde bağlanılamadı (yazıcı kapalı ya da ağda değil)")
                .arg(port.timeoutMs / 1000.0, 0, 'g', 2);
        default:
            return s.errorString();
        }
    }
    // write only queues the bytes; the loop blocks until the socket has handed all of them on,
    // failing if any single wait runs past timeoutMs.
    s.write(bytes);
    while (s.bytesToWrite() > 0) {
        if (!s.waitForBytesWritten(port.timeoutMs)) {
            return QStringLiteral("yazıcı veriyi almadı: ") + s.errorString();
        }
    }
    // The disconnect is waited for so that queued data can go out before the socket is destroyed.
    // Its outcome does not change the result, which is success once every byte was written.
    s.disconnectFromHost();
    if (s.state() != QAbstractSocket::UnconnectedState) {
        s.waitForDisconnected(port.timeoutMs);
    }
    return {};
}
} // namespace

// isSet needs both a kind other than None and a non-blank address. File and Serial both end up in
// writeDevice.
QString writeToPort(const PortAddress &port, const QByteArray &bytes) {
    if (!port.isSet()) {
        return QStringLiteral("aygıt tanımlı değil");
    }
    return port.kind == PortKind::Network ? writeNetwork(port, bytes) : writeDevice(port, bytes);
}

} // namespace zdevices
