#pragma once
#include "SearchHits.h"
#include "nav/AppContext.h"

#include <QObject>
#include <QPointer>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

// The header's search: 300 ms after the text last changed (and when the portfolio changes while a
// text is entered) the service is asked once; the panel under the field lists the hits, says
// "Searching...", that nothing was found, or why the search failed with "Retry". Choosing a hit
// opens it and clears the search; Escape or a click elsewhere closes the panel. It outlives the
// header's rebuilds: each new field is attached and takes the text over.
class GlobalSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int kPauseMs = 300;

    GlobalSearch(AppContext& app, QObject* parent);
    ~GlobalSearch() override;
    void attach(QLineEdit* input);
    void focus(); // Ctrl+K: the field takes the keyboard and the panel opens
    void close();

    // For tests and the panel's own keys.
    bool isOpen() const;
    QString stateText() const;
    const QList<SearchHit>& hits() const { return hits_; }
    void choose(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textChanged(const QString& text);
    void run();
    void show(const QString& state);
    void showHits();
    void place();

    AppContext& app_;
    QPointer<QLineEdit> input_;
    QPointer<QFrame> panel_;
    QLabel* state_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* retry_ = nullptr;
    QTimer* pause_;
    QString text_;
    QList<SearchHit> hits_;
    int asked_ = 0; // the number of the latest search; an older answer is dropped
};
