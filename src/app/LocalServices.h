#pragma once
#include <QObject>
#include <QPointer>
#include <QProcess>

class QNetworkAccessManager;

// The program's own back-end on loopback, for a machine with no service
// address configured: started as a child process on a free port with its
// database in the user's data folder, stopped when the window closes. The
// HTML-to-PDF service starts beside it with a fresh random key, which only the
// program and the back-end learn (through their environment, never a file).
class LocalServices : public QObject {
    Q_OBJECT
public:
    explicit LocalServices(QObject* parent = nullptr);
    ~LocalServices() override;

    void start(const QString& dataFolder);
    void stop(); // safe at any moment, also while starting
    static constexpr int kStopWaitMs = 700;
    QString baseUrl() const { return baseUrl_; }
    static QString serverProgram();
    static QString pdfProgram();

signals:
    void ready(const QString& baseUrl); // also after a restart
    void failed(const QString& message);
    // The running service stopped by itself; it is started once more on the same port.
    void restarting();

private:
    void readOutput();
    void checkHealth();
    void startPdf();
    void launch(int port);
    void stoppedByItself();

    QProcess* server_;
    QProcess* pdf_;
    int pdfPort_ = 0;
    QString pdfKey_;
    QNetworkAccessManager* network_;
    QString baseUrl_;
    QByteArray output_;
    QString errors_;
    int healthTries_ = 0;
    bool stopping_ = false;
    QString dataFolder_;
    int restarts_ = 0; // the service is restarted once; a second stop ends with the failure
};
