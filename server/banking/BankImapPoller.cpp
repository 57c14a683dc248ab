#include "BankImapPoller.h"

#include "BankMailIntake.h"
#include "BankMailSettings.h"

#include <QByteArray>
#include <QRegularExpression>
#include <curl/curl.h>

namespace {

BankImapPoller* running = nullptr;
std::mutex runningMutex;

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<QByteArray*>(out)->append(data, qsizetype(size * count));
    return size * count;
}

// One IMAP request: a custom command against the mailbox, or a message fetched by its address.
bool requestOnce(const QString& url, const QByteArray& command, QByteArray& out, QString& error) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "libcurl could not start";
        return false;
    }
    const QByteArray u = url.toUtf8(), user = bank_mail_settings::imapUser().toUtf8(),
                     password = bank_mail_settings::imapPassword().toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, u.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    if (!command.isEmpty()) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, command.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
    // A custom command's untagged answers may come as header data (a FETCH's literal among them).
    if (!command.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &out);
    }
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(url.startsWith("imaps:") ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) error = QString::fromUtf8(curl_easy_strerror(rc)); // never the credentials
    return rc == CURLE_OK;
}

// A busy mail server may drop one connection: each request is tried a second time.
bool request(const QString& url, const QByteArray& command, QByteArray& out, QString& error) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        out.clear();
        if (requestOnce(url, command, out, error)) {
            error.clear();
            return true;
        }
    }
    return false;
}

} // namespace

namespace bank_imap {

bool configured() {
    return !bank_mail_settings::imapUrl().isEmpty();
}

namespace {
QList<qint64> unseen(const QString& mailbox, QString& error) {
    QByteArray answer;
    QList<qint64> uids;
    if (!request(mailbox, "UID SEARCH UNSEEN", answer, error)) return uids;
    static const QRegularExpression search(R"(\* SEARCH([ \d]*))");
    for (const QString& n :
         search.match(QString::fromLatin1(answer)).captured(1).split(' ', Qt::SkipEmptyParts))
        uids << n.toLongLong();
    return uids;
}
QString mailboxUrl() {
    QString mailbox = bank_mail_settings::imapUrl();
    while (mailbox.endsWith('/'))
        mailbox.chop(1);
    return mailbox;
}
} // namespace

QJsonArray unread(QString& error) {
    QJsonArray out;
    if (!configured()) {
        error = "No mailbox is set up for the bank feed";
        return out;
    }
    const QString mailbox = mailboxUrl();
    for (const qint64 uid : unseen(mailbox, error)) {
        QByteArray headers;
        // PEEK leaves the message unread for the importer.
        if (!request(mailbox,
                     "UID FETCH " + QByteArray::number(uid) +
                         " BODY.PEEK[HEADER.FIELDS (FROM TO SUBJECT DATE)]",
                     headers, error))
            continue;
        QJsonObject item{{"uid", uid}};
        for (const QByteArray& line : headers.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) continue;
            const QString name = QString::fromLatin1(line.left(colon)).trimmed().toLower();
            if (QStringList{"from", "to", "subject", "date"}.contains(name))
                item.insert(name == "date" ? "received_at" : name,
                            QString::fromUtf8(line.mid(colon + 1)).trimmed());
        }
        out << item;
    }
    return out;
}

QJsonObject pollOnce() {
    if (!configured())
        return {{"read", 0}, {"failed", 0}, {"error", "No mailbox is set up for the bank feed"}};
    const QString mailbox = mailboxUrl();
    QString error;
    const QList<qint64> uids = unseen(mailbox, error);
    if (!error.isEmpty()) return {{"read", 0}, {"failed", 0}, {"error", error}};
    int read = 0, failed = 0;
    for (const qint64 uid : uids) {
        QByteArray message;
        QString why;
        // Fetching the body marks the message read, so the next pass leaves it.
        if (!request(mailbox + "/;UID=" + QString::number(uid), {}, message, why)) {
            ++failed;
            error = why;
            continue;
        }
        try {
            bank_mail_intake::receive(message, {}, "imap");
            ++read;
        } catch (...) {
            ++failed;
        }
    }
    return {{"read", read}, {"failed", failed}, {"error", error}};
}

bool wake() {
    const std::lock_guard guard(runningMutex);
    if (!running) return false;
    {
        const std::lock_guard lock(running->mutex_);
        running->wakeAsked_ = true;
    }
    running->woken_.notify_all();
    return true;
}

} // namespace bank_imap

BankImapPoller::BankImapPoller() {
    if (!bank_imap::configured()) return;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    {
        const std::lock_guard guard(runningMutex);
        running = this;
    }
    thread_ = std::thread([this] {
        while (!stop_) {
            bank_imap::pollOnce();
            std::unique_lock lock(mutex_);
            woken_.wait_for(lock, std::chrono::seconds(bank_mail_settings::imapPollSeconds()),
                            [this] { return stop_ || wakeAsked_; });
            wakeAsked_ = false;
        }
    });
}

BankImapPoller::~BankImapPoller() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard guard(runningMutex);
        running = nullptr;
    }
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    woken_.notify_all();
    thread_.join();
}
