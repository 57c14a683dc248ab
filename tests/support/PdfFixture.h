#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// The real norvy-pdf on 127.0.0.1 with a free port and the given key.
class PdfFixture {
public:
    ~PdfFixture();
    bool start(const QString& key, const QStringList& extraArgs = {});
    int port() const { return port_; }
    QString generateUrl() const { return QStringLiteral("http://127.0.0.1:%1/generate-pdf").arg(port_); }
    QProcess& process() { return process_; }
    // The text of a PDF as pdftotext lays it out, no-break spaces read as spaces.
    static QString text(const QByteArray& pdf);

private:
    QProcess process_;
    int port_ = 0;
};
