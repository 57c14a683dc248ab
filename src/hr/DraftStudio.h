#pragma once
#include "nav/AppContext.h"

#include <QJsonObject>
#include <QStringList>
#include <QWidget>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class RichTextEditor;
class StatusBanners;

// Drafting with the service's language model, shared by the document and contract screens: a brief
// turned into a first draft, then changes asked for in plain words ("Apply Changes"), each turn kept
// in the conversation. Drafts land in the screen's editor for the user to read; nothing is sent.
// Without a model on the server it says so and leaves the body as it was.
class DraftStudio : public QWidget {
    Q_OBJECT
public:
    // What is being drafted, read from the screen when asked: `missing` stops the call with that
    // text; `context` lines ("Employee: …") go with a request for changes.
    struct Subject {
        QString missing, name, typeKey, typeLabel;
        QStringList context;
        QJsonObject details; // sent with the first draft besides the brief
    };
    // `noun` is "document" or "contract".
    DraftStudio(AppContext& app, const QString& noun, RichTextEditor* body, StatusBanners* banners,
                std::function<Subject()> subject, QWidget* parent = nullptr);
    QPlainTextEdit* brief() const { return brief_; }
    QPlainTextEdit* request() const { return request_; }
    QPlainTextEdit* conversation() const { return conversation_; }
    QPushButton* draftButton() const { return draft_; }
    QPushButton* applyButton() const { return apply_; }
    void generate();
    void applyChanges();

signals:
    // A first draft landed; the title it suggests ("Warning Letter - Thandi Nkosi").
    void drafted(const QString& title);

private:
    void talk(const QString& who, const QString& text);
    AppContext& app_;
    QString noun_;
    RichTextEditor* body_;
    StatusBanners* banners_;
    std::function<Subject()> subject_;
    QPlainTextEdit *brief_, *conversation_, *request_;
    QPushButton *draft_, *apply_;
};
