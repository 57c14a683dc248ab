#pragma once
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

// The middle of a set of timings.
inline double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Starts norvy-server on a free loopback port with its database in `file` and
// answers the port it listens on (0 when it did not start).
inline int startBenchServer(QProcess& server, const QString& file, const QStringList& extraArgs = {}) {
    server.start(NORVY_SERVER_BIN, QStringList{"--port", "0", "--quiet", "--database", file} + extraArgs);
    QByteArray out;
    while (server.waitForReadyRead(10000)) {
        out += server.readAllStandardOutput();
        const auto m = QRegularExpression(":(\\d+)\\n").match(QString::fromUtf8(out));
        if (m.hasMatch()) return m.captured(1).toInt();
    }
    return 0;
}
