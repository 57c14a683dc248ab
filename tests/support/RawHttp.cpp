#include "RawHttp.h"

#include <QJsonDocument>
#include <QUrl>
#include <arpa/inet.h>
#include <barrier>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace raw_http {

QByteArray request(const QString& method, const QString& path, const QJsonObject& body,
                   const QString& token) {
    const QByteArray json =
        body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    QByteArray out =
        method.toLatin1() + ' ' + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!token.isEmpty()) out += "Authorization: Bearer " + token.toLatin1() + "\r\n";
    if (!json.isEmpty()) out += "Content-Type: application/json\r\n";
    out += "Content-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json;
    return out;
}

int connectFrom(int port, const char* localAddress) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, localAddress, &local.sin_addr);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(quint16(port));
    inet_pton(AF_INET, "127.0.0.1", &peer.sin_addr);
    // The local port is chosen at connect, for this peer: chosen at bind, it may be one whose pair
    // with the peer still lingers in TIME-WAIT from earlier connections, and the connect fails.
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &yes, sizeof yes);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

namespace {
Answer exchange(int fd, const QByteArray& request, int timeoutMs) {
    Answer a;
    for (qsizetype sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) break; // the server may answer and close before taking it all
        sent += n;
    }
    char buffer[65536];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, timeoutMs) > 0) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        a.raw.append(buffer, n);
    }
    ::close(fd);
    if (a.raw.startsWith("HTTP/1.")) a.status = a.raw.mid(9, 3).toInt();
    const qsizetype split = a.raw.indexOf("\r\n\r\n");
    if (split > 0) a.body = QJsonDocument::fromJson(a.raw.mid(split + 4)).object();
    return a;
}
} // namespace

Answer send(int port, const QByteArray& request, int timeoutMs, const char* localAddress) {
    const int fd = connectFrom(port, localAddress);
    if (fd < 0) return {};
    return exchange(fd, request, timeoutMs);
}

QList<Answer> together(int port, const QList<QByteArray>& requests) {
    QList<Answer> answers(requests.size());
    std::barrier start(requests.size());
    std::vector<std::thread> threads;
    for (qsizetype i = 0; i < requests.size(); ++i)
        threads.emplace_back([&, i] {
            const int fd = connectFrom(port);
            start.arrive_and_wait();
            if (fd >= 0) answers[i] = exchange(fd, requests[i], 60000);
        });
    for (auto& t : threads)
        t.join();
    return answers;
}

int portOf(const QString& baseUrl) {
    return QUrl(baseUrl).port();
}

} // namespace raw_http
