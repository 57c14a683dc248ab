#pragma once
#include "storage/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Settings of one running server, fixed at start. Each comes from a command-line
// switch or the NORVY_-prefixed environment variable of the same name.
struct ServerConfig {
    QString host = "127.0.0.1";
    int port = 8080;
    int threads = 0;                 // workers running handlers; 0 picks sixteen for each core
    int running = 0;                 // handlers running at once; 0 picks one more than the cores
    int connectionsPerAddress = 256; // open connections one address may hold; 0 for no cap
    size_t bodyLimit = 6 * 1024 * 1024;
    DatabaseConfig database;
    QString publicLinkBase = "http://localhost:1420"; // the program's web address, for links that open it
    // Whether publicLinkBase was set: only then do invitations link to the program's screen rather
    // than to the service's own invitation page.
    bool publicLinkSet = false;
    // Where customers reach this service's own pages (pay and quote links in e-mails); when not
    // set, the address it listens on.
    QString serviceLinkBase;
    // Whether serviceLinkBase was set as an address customers can reach: only then do mails carry
    // links to the service's pages (the address it listens on is no customer's to open).
    bool serviceLinkPublic = false;
    static QString linksLeftOut() {
        return QStringLiteral("The e-mail carries no link to pay or answer online: the service has no "
                              "public address set.");
    }
    QString googleClientId;
    QString googleIssuer = "https://accounts.google.com"; // whose ID tokens Google sign-in accepts
    QString storageRoot;
    int accessTokenSeconds = 3600;
    int refreshTokenDays = 30;
    QByteArray secretKey; // signs access tokens and seals the outbox; generated once when not given
    bool quiet = false;   // no request log lines
    // PayFast's address for checkout and for checking notifications back; empty: its live or
    // sandbox address by the gateway's mode. Tests point it at a stand-in.
    QString payfastUrl;
    // Where PayFast's notifications may come from: host names (resolved on each notification) or addresses.
    QStringList payfastSources = {"www.payfast.co.za", "w1w.payfast.co.za", "w2w.payfast.co.za",
                                  "sandbox.payfast.co.za"};

    // Reverse proxies in front of the service (addresses or networks) whose X-Forwarded-For names
    // the client: PayFast's source check and the sign-in throttle then see the real sender.
    QStringList trustedProxies;
    // Whether a portfolio's own mail server may be on a local or private network (see MailHosts.h).
    bool smtpInnerHosts = false;

    // What a referral earns its affiliate: a reward for each referred sign-up, in whole cents of
    // affiliateCurrency, and the share of the referred account's payments (shown; 0 when none).
    qint64 affiliateRewardCents = 10000;
    double affiliateCommissionPercent = 0;
    QString affiliateCurrency = "ZAR";

    static ServerConfig& current();
};
