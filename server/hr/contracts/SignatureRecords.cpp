#include "SignatureRecords.h"

#include "SignatureImage.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "identity/Tokens.h"
#include "storage/Database.h"

namespace signature_records {
namespace {

const QString kSelect =
    "SELECT id, name, position, is_default, image_name, created_at FROM employer_signatures ";

QJsonObject shaped(qint64 pid, QJsonObject row) {
    row.insert("is_default", row.value("is_default").toInt() != 0);
    const QString name = row.value("image_name").toString();
    row.insert("signature_path", name.isEmpty()
                                     ? QJsonValue()
                                     : QJsonValue(QStringLiteral("/portfolios/%1/contracts/employer-"
                                                                 "signatures/%2/image")
                                                      .arg(pid)
                                                      .arg(row.value("id").toInteger())));
    row.remove("image_name");
    return row;
}

} // namespace

QJsonArray list(qint64 pid) {
    QJsonArray out;
    for (const QJsonValue& r :
         sql::all(kSelect + "WHERE portfolio_id = ? ORDER BY is_default DESC, id", {pid}))
        out.append(shaped(pid, r.toObject()));
    return out;
}

QJsonObject one(qint64 pid, qint64 id) {
    const auto r = sql::one(kSelect + "WHERE id = ? AND portfolio_id = ?", {id, pid});
    if (!r) throw HttpError{404, "Signature not found", {}};
    return shaped(pid, *r);
}

QJsonObject create(qint64 pid, const QJsonObject& body) {
    Validation v(body);
    const QString name = v.text("name", 200).simplified();
    const QString position = v.text("position", 200).simplified();
    const bool isDefault = v.boolean("is_default").value_or(false);
    signature_image::Image img;
    if (const QString url = body.value("signature_data_url").toString(); !url.isEmpty()) {
        QString why;
        img = signature_image::read(url, &why);
        if (img.bytes.isEmpty()) v.reject("signature_data_url", why);
    }
    if (name.isEmpty() && !v.rejected("name")) v.reject("name", "Name required");
    v.check();
    sql::Transaction tx;
    if (isDefault) sql::run("UPDATE employer_signatures SET is_default = 0 WHERE portfolio_id = ?", {pid});
    const QString file = img.bytes.isEmpty()
                             ? QString()
                             : tokens::randomToken().left(24) + (img.type == "image/png" ? ".png" : ".jpg");
    const qint64 id = sql::insert(
        "INSERT INTO employer_signatures (portfolio_id, name, position, is_default, image, image_type, "
        "image_name, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {pid, name, position, isDefault ? 1 : 0, img.bytes.isEmpty() ? QVariant() : QVariant(img.bytes),
         img.bytes.isEmpty() ? QVariant() : QVariant(QString::fromLatin1(img.type)),
         file.isEmpty() ? QVariant() : QVariant(file), clock_text::now()});
    tx.commit();
    return one(pid, id);
}

void setDefault(qint64 pid, qint64 id) {
    one(pid, id);
    sql::Transaction tx;
    sql::run("UPDATE employer_signatures SET is_default = CASE WHEN id = ? THEN 1 ELSE 0 END WHERE "
             "portfolio_id = ?",
             {id, pid});
    tx.commit();
}

void remove(qint64 pid, qint64 id) {
    one(pid, id);
    sql::run("DELETE FROM employer_signatures WHERE id = ? AND portfolio_id = ?", {id, pid});
}

Image image(qint64 pid, qint64 id) {
    const auto r =
        sql::one("SELECT image_type FROM employer_signatures WHERE id = ? AND portfolio_id = ? AND "
                 "image IS NOT NULL",
                 {id, pid});
    if (!r) throw HttpError{404, "Signature image not found", {}};
    return {sql::scalar("SELECT image FROM employer_signatures WHERE id = ?", {id}).toByteArray(),
            r->value("image_type").toString().toLatin1()};
}

} // namespace signature_records
