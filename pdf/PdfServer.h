#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

class PagePool;
namespace httplib {
class Server;
}

// The service's HTTP side: POST /generate-pdf (x-api-key, JSON {html, options,
// fileNamePrefix}) answers the PDF; GET /health answers JSON. Every failure is JSON {message}.
class PdfServer {
public:
    static constexpr qsizetype kHtmlLimit = 10 * 1024 * 1024;

    PdfServer(PagePool& pool, QByteArray apiKey, int threads);
    ~PdfServer();
    int bind(const QString& host, int port); // the bound port, or -1
    bool run();                              // blocks until stop()
    void stop();

private:
    PagePool& pool_;
    QByteArray keyDigest_;
    std::unique_ptr<httplib::Server> server_;
};
