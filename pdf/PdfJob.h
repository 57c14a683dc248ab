#pragma once
#include <QByteArray>
#include <QPageLayout>
#include <QString>

// One document to print: its HTML and the page it goes on.
struct PdfJob {
    QByteArray html;
    QPageLayout layout;
};

// The outcome: the PDF, or an HTTP status and a message.
struct PdfResult {
    QByteArray pdf;
    int status = 200;
    QString message;
};
