#include "PdfFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <QProcessEnvironment>
#include <QRegularExpression>

PdfFixture::~PdfFixture() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) process_.kill();
}

bool PdfFixture::start(const QString& key, const QStringList& extraArgs) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NORVY_PDF_API_KEY", key);
    process_.setProcessEnvironment(env);
    // The service's own log lands in the test's output.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(NORVY_PDF_BIN, QStringList{"--port", "0", "--pages", "2"} + extraArgs);
    if (!process_.waitForStarted()) return false;
    static const QRegularExpression listening("listening on [0-9.]+:(\\d+)");
    QByteArray out;
    for (int i = 0; i < 300 && port_ == 0; ++i) {
        process_.waitForReadyRead(100);
        out += process_.readAllStandardOutput();
        const auto m = listening.match(QString::fromUtf8(out));
        if (m.hasMatch()) port_ = m.captured(1).toInt();
    }
    return port_ > 0;
}

QString PdfFixture::text(const QByteArray& pdf) {
    QTemporaryDir dir;
    QFile f(dir.filePath("document.pdf"));
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(pdf);
    f.close();
    QProcess text;
    text.start("pdftotext", {"-layout", f.fileName(), "-"});
    text.waitForFinished(20000);
    return QString::fromUtf8(text.readAllStandardOutput()).replace(QChar(0xA0), ' ');
}
