#pragma once
#include <QColor>
#include <QFrame>
#include <QJsonObject>

class LineItemEditor;

// "Invoice Items": the stored lines, or in edit mode the line editor (quantities
// with decimals, any line may go).
class InvoiceItemsCard : public QFrame {
    Q_OBJECT
public:
    InvoiceItemsCard(const QJsonObject& invoice, const QString& currency, bool editing, const QColor& ink,
                     QWidget* parent = nullptr);
    LineItemEditor* editor() const { return editor_; }

private:
    LineItemEditor* editor_ = nullptr;
};
