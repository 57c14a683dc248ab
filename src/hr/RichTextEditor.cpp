#include "RichTextEditor.h"

#include <QHBoxLayout>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

RichTextEditor::RichTextEditor(const QString& placeholder, QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    edit_ = new QTextEdit;
    edit_->setObjectName("richTextBody");
    edit_->setAcceptRichText(true);
    edit_->setPlaceholderText(placeholder);
    edit_->setMinimumHeight(160);
    const auto button = [&](const QString& text, const QString& tip, std::function<void()> act) {
        auto* b = new QToolButton;
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, act] {
            act();
            edit_->setFocus();
        });
        bar->addWidget(b);
    };
    button("B", "Bold", [this] {
        edit_->setFontWeight(edit_->fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    });
    button("I", "Italic", [this] { edit_->setFontItalic(!edit_->fontItalic()); });
    button("U", "Underline", [this] { edit_->setFontUnderline(!edit_->fontUnderline()); });
    const auto list = [this](QTextListFormat::Style style) {
        QTextCursor c = edit_->textCursor();
        if (QTextList* current = c.currentList(); current && current->format().style() == style) {
            QTextBlockFormat plain;
            plain.setIndent(0);
            current->remove(c.block());
            c.setBlockFormat(plain);
        } else {
            c.createList(style);
        }
    };
    button("•", "Bulleted list", [list] { list(QTextListFormat::ListDisc); });
    button("1.", "Numbered list", [list] { list(QTextListFormat::ListDecimal); });
    for (const auto& [text, tip, align] :
         {std::tuple{"⇤", "Align left", Qt::AlignLeft}, std::tuple{"↔", "Centre", Qt::AlignHCenter},
          std::tuple{"⇥", "Align right", Qt::AlignRight}, std::tuple{"≡", "Justify", Qt::AlignJustify}})
        button(text, tip, [this, align] { edit_->setAlignment(align); });
    button("—", "Horizontal rule", [this] { edit_->insertHtml("<hr>"); });
    button("↶", "Undo", [this] { edit_->undo(); });
    button("↷", "Redo", [this] { edit_->redo(); });
    bar->addStretch();
    v->addLayout(bar);
    v->addWidget(edit_);
    connect(edit_, &QTextEdit::textChanged, this, &RichTextEditor::changed);
}

QString RichTextEditor::html() const {
    return isEmpty() ? QString() : edit_->toHtml();
}

void RichTextEditor::setHtml(const QString& html) {
    edit_->setHtml(html);
}

bool RichTextEditor::isEmpty() const {
    return edit_->toPlainText().trimmed().isEmpty();
}
