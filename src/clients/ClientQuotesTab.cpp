#include "ClientQuotesTab.h"

#include "ClientRules.h"
#include "nav/Router.h"
#include "service/QuoteOperations.h"
#include "service/Reply.h"
#include "session/AuthSession.h"
#include "ui/SearchTable.h"
#include "ui/StatusBanners.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
constexpr int kPageSize = 20;
}

ClientQuotesTab::ClientQuotesTab(AppContext& app, qint64 clientId, bool sample, StatusBanners* banners,
                                 QWidget* parent)
    : DetailTab(parent), app_(app), clientId_(clientId), sample_(sample), banners_(banners) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 12, 0, 0);
    table_ = new SearchTable("Search quotes…", {"Number", "Issued", "Expires", "Total", "Status", "Actions"},
                             "No quotes");
    table_->setBadgeColumn(4, client_rules::statusTone);
    table_->setRowActions({"Edit", "PDF"}, [this](int row, const QString& action) {
        const qint64 qid = quotes_.at(row).toObject().value("id").toInteger();
        if (action == "Edit") return app_.router->navigate(QStringLiteral("/quote/%1").arg(qid));
        openPdf(qid);
    });
    connect(table_, &SearchTable::searchChanged, this, [this] {
        page_ = 1;
        load();
    });
    connect(table_, &SearchTable::pageRequested, this, [this](int page) {
        page_ = page;
        load();
    });
    v->addWidget(table_);
}

void ClientQuotesTab::load() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0 || clientId_ <= 0 || sample_) return table_->setRows({});
    QUrlQuery q;
    q.addQueryItem("page", QString::number(page_));
    q.addQueryItem("limit", QString::number(kPageSize));
    q.addQueryItem("client_id", QString::number(clientId_));
    if (const QString search = table_->search().trimmed(); !search.isEmpty())
        q.addQueryItem("search", QString::fromLatin1(QUrl::toPercentEncoding(search)));
    table_->setLoading("Loading quotes…");
    quote_ops::listQuotes(*app_.service, pid, q, this, [this, pid](const Reply& result) {
        const Reply r = result.withFallback("Failed to load quotes");
        if (!r) banners_->setError(r.error);
        quotes_ = r ? r.list({"quotes", "items", "data"}) : QJsonArray{};
        QList<QStringList> rows;
        for (const QJsonValue& v : quotes_) {
            const QJsonObject q = v.toObject();
            rows << QStringList{client_rules::quoteNumber(q, pid),
                                client_rules::displayDate(client_rules::valueText(q.value("issue_date"))),
                                client_rules::displayDate(client_rules::valueText(q.value("expiry_date"))),
                                client_rules::amountText(
                                    q.contains("total_amount") ? q.value("total_amount") : q.value("total"),
                                    client_rules::portfolioCurrency(app_.session->portfolio())),
                                q.value("status").toString("draft").toUpper()};
        }
        table_->setRows(rows);
        // Page count from the total alone: a short page does not make the pager lie.
        const qint64 total = r ? r.total(0) : 0;
        table_->setPager(page_, int(std::max<qint64>(1, (total + kPageSize - 1) / kPageSize)));
    });
}

void ClientQuotesTab::openPdf(qint64 quoteId) {
    const qint64 pid = app_.session->portfolioId();
    quote_ops::downloadQuotePdf(*app_.service, pid, quoteId, this, [](const Reply& r) {
        if (!r.ok) return; // nothing visible on failure
        const QString path =
            QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath("norvy-quote.pdf");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(r.file) != r.file.size()) return;
        f.close();
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        QTimer::singleShot(10000, [path] { QFile::remove(path); });
    });
}
