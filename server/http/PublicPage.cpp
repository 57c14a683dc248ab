#include "PublicPage.h"

namespace public_page {
namespace {
const char* const kStyle = R"css(
*{box-sizing:border-box}
body{margin:0;background:#f4f6f8;color:#1f2933;font:16px/1.5 "Inter","Segoe UI",Roboto,"Helvetica Neue",Arial,sans-serif}
main{max-width:640px;margin:0 auto;padding:32px 16px}
.card{background:#fff;border:1px solid #dde3ea;border-radius:12px;padding:28px;box-shadow:0 1px 3px rgba(15,23,42,.06)}
.brand{font-weight:700;color:#0f766e;letter-spacing:.02em;margin-bottom:16px}
h1{font-size:1.5rem;line-height:1.3;margin:0 0 8px}
p{margin:0 0 12px}
.muted{color:#52606d;font-size:.95rem}
table{width:100%;border-collapse:collapse;margin:16px 0}
th,td{padding:8px 6px;border-bottom:1px solid #e4e7eb;text-align:left;vertical-align:top}
td.amount,th.amount{text-align:right;white-space:nowrap}
td{overflow-wrap:anywhere}
.scroll{overflow-x:auto}
img.logo{max-height:64px;max-width:200px}
.badge{display:inline-block;border-radius:999px;padding:1px 8px;font-size:.8rem;font-weight:600;background:#e3f9ef;color:#05603a}
tfoot td{font-weight:700;border-bottom:none}
.total{font-size:1.25rem;font-weight:700}
.actions{display:flex;flex-wrap:wrap;gap:12px;margin-top:20px}
.actions form{margin:0}
button,.button{display:inline-block;border:0;border-radius:8px;padding:12px 22px;font:inherit;font-weight:600;cursor:pointer;text-decoration:none}
.primary{background:#0f766e;color:#fff}
.danger{background:#fff;color:#b42318;border:1px solid #f0b7b2}
.secondary{background:#fff;color:#1f2933;border:1px solid #cbd2d9}
.notice{border-radius:8px;padding:12px 14px;margin:12px 0}
.notice.ok{background:#e3f9ef;color:#05603a}
.notice.error{background:#fef3f2;color:#b42318}
.notice.info{background:#eff6ff;color:#1e40af}
footer{margin-top:20px;text-align:center;color:#7b8794;font-size:.85rem}
@media (max-width:480px){main{padding:16px 10px}.card{padding:18px}table{font-size:.875rem}th,td{padding:6px 3px}.actions{flex-direction:column}button,.button{width:100%;text-align:center}}
)css";
} // namespace

QString escape(const QString& text) {
    return text.toHtmlEscaped().replace('\'', "&#39;");
}

Reply reply(int status, const QString& title, const QString& bodyHtml, const QStringList& formTargets) {
    const QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<meta name=\"referrer\" content=\"no-referrer\">"
                       "<title>%1</title><style>%2</style></head><body><main><div class=\"card\">"
                       "<div class=\"brand\">Norvy</div>%3</div><footer>Powered by "
                       "Norvy</footer></main></body></html>\n")
            .arg(escape(title), QString::fromLatin1(kStyle), bodyHtml);
    Reply r;
    r.status = status;
    r.file = html.toUtf8();
    r.contentType = "text/html; charset=utf-8";
    QByteArray formAction = "'self'";
    for (const QString& target : formTargets)
        formAction += ' ' + target.toLatin1();
    r.headers = {{"Content-Security-Policy",
                  "default-src 'none'; style-src 'unsafe-inline'; img-src 'self' data:; form-action " +
                      formAction + "; base-uri 'none'; frame-ancestors 'none'"},
                 {"X-Frame-Options", "DENY"},
                 {"Referrer-Policy", "no-referrer"}};
    return r;
}
} // namespace public_page
