#include "CompareDialog.h"

#include "CanvasRules.h"
#include "nav/AppContext.h"
#include "service/CanvasOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CompareDialog::CompareDialog(AppContext& app, const QJsonObject& canvas, QWidget* parent)
    : DialogFrame("Compare canvases", parent), app_(app), canvas_(canvas) {
    setObjectName("compareDialog");
    setSubtitle("What differs between \"" + canvas.value("name").toString() + "\" and another canvas.");
    other_ = new QComboBox;
    other_->setObjectName("compareWith");
    other_->setPlaceholderText("Loading canvases...");
    form::addField(body(), "Compare with", other_);
    result_ = form::text({});
    result_->setObjectName("compareResult");
    result_->setTextFormat(Qt::PlainText);
    body()->addWidget(result_);
    connect(addButton("Close"), &QPushButton::clicked, this, &QDialog::accept);
    connect(other_, &QComboBox::activated, this,
            [this](int i) { compareWith(other_->itemData(i).toLongLong()); });
    canvas_ops::getCanvases(*app_.service, app_.session->portfolioId(), {}, {}, this, [this](const Reply& r) {
        if (!r) return setError(r.errorOr("Failed to load canvases"));
        other_->setPlaceholderText("Choose a canvas");
        for (const QJsonValue& v : r.list({"canvases"}))
            if (v["id"].toInteger() != canvas_.value("id").toInteger())
                other_->addItem(v["name"].toString() + "  (v" + v["version"].toString() + ")",
                                v["id"].toInteger());
        if (other_->count() == 0) other_->setPlaceholderText("No other canvas to compare with");
        other_->setCurrentIndex(-1);
    });
}

void CompareDialog::compareWith(qint64 otherId) {
    setError({});
    result_->setText("Comparing...");
    canvas_ops::compareCanvases(*app_.service, app_.session->portfolioId(),
                                QStringLiteral("%1,%2").arg(canvas_.value("id").toInteger()).arg(otherId),
                                this, [this](const Reply& r) {
                                    if (!r) {
                                        result_->clear();
                                        return setError(r.errorOr("Failed to compare canvases"));
                                    }
                                    show(r.payload);
                                });
}

void CompareDialog::show(const QJsonObject& comparison) {
    const QString first = comparison["first"]["name"].toString(),
                  second = comparison["second"]["name"].toString();
    QStringList lines;
    for (const auto& block : canvas_rules::blocks()) {
        const QJsonObject b = comparison["blocks"][block.key].toObject();
        QStringList onlyFirst, onlySecond;
        for (const QJsonValue& v : b["only_in_first"].toArray())
            onlyFirst << v.toString();
        for (const QJsonValue& v : b["only_in_second"].toArray())
            onlySecond << v.toString();
        if (onlyFirst.isEmpty() && onlySecond.isEmpty()) continue;
        lines << block.title;
        if (!onlyFirst.isEmpty()) lines << "  Only in " + first + ": " + onlyFirst.join(", ");
        if (!onlySecond.isEmpty()) lines << "  Only in " + second + ": " + onlySecond.join(", ");
    }
    result_->setText(lines.isEmpty() ? QStringLiteral("The two canvases hold the same items.")
                                     : lines.join('\n'));
}

QString CompareDialog::resultText() const {
    return result_->text();
}
