#include "Appearance.h"
#include "DialogBackdrop.h"
#include "HeaderFit.h"
#include "WheelGuard.h"

#include "core/LocalStore.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>

namespace {
// One palette table for both themes: every colour the style sheet uses.
struct Palette {
    const char* window;     // behind everything
    const char* surface;    // cards, fields, header
    const char* surfaceAlt; // hovered rows, subtle fills
    const char* border;
    const char* text;
    const char* muted;
    const char* primary;
    const char* primaryHover;
    const char* onPrimary;
    const char* accent;
    const char* danger;
    const char* dangerFill;
    const char* success;
    const char* successFill;
    const char* warn;
    const char* warnFill;
    const char* sidebar;
    const char* sidebarText;
    const char* sidebarActive;
    const char* focus;
};

const Palette kLight{"#f4f6f9", "#ffffff", "#eef2f7", "#dde3ea", "#1c2733", "#5b6b7c", "#1b4c76",
                     "#163e61", "#ffffff", "#d9eb94", "#c0392b", "#fdecea", "#1e7b4f", "#e6f4ec",
                     "#8a5a00", "#fff4d6", "#ffffff", "#334155", "#e8f0f8", "#2f7fb8"};
const Palette kDark{"#0f1620", "#17212d", "#1f2b39", "#2a3746", "#e4eaf1", "#93a3b5", "#4f9ad6",
                    "#6aaee3", "#0b1520", "#c5dd6d", "#f08476", "#3a1d1b", "#5fcf95", "#143325",
                    "#f2c46d", "#3a2c10", "#131c27", "#c8d3df", "#1f3347", "#6aaee3"};

QString fill(QString qss, const Palette& p, bool compact) {
    const QList<QPair<const char*, const char*>> colours = {{"@window", p.window},
                                                            {"@surfaceAlt", p.surfaceAlt},
                                                            {"@surface", p.surface},
                                                            {"@border", p.border},
                                                            {"@text", p.text},
                                                            {"@muted", p.muted},
                                                            {"@primaryHover", p.primaryHover},
                                                            {"@primary", p.primary},
                                                            {"@onPrimary", p.onPrimary},
                                                            {"@accent", p.accent},
                                                            {"@dangerFill", p.dangerFill},
                                                            {"@danger", p.danger},
                                                            {"@successFill", p.successFill},
                                                            {"@success", p.success},
                                                            {"@warnFill", p.warnFill},
                                                            {"@warn", p.warn},
                                                            {"@sidebarText", p.sidebarText},
                                                            {"@sidebarActive", p.sidebarActive},
                                                            {"@sidebar", p.sidebar},
                                                            {"@focus", p.focus}};
    for (const auto& [name, value] : colours)
        qss.replace(name, value);
    qss.replace("@pad", compact ? "6px 10px" : "9px 14px");
    qss.replace("@gap", compact ? "4px" : "8px");
    return qss;
}

const char* kStyleSheet = R"(
QWidget { color: @text; }
QMainWindow, #screenArea, #loading, #placeholder, #notFound { background: @window; }
QLabel { background: transparent; }
QLabel#screenTitle { font-size: 22px; font-weight: 600; }
QLabel#bigNumber { font-size: 64px; font-weight: 700; color: @primary; }
QLabel#muted, QLabel[role="muted"] { color: @muted; }
QLabel#errorText { color: @danger; font-size: 15px; padding: 24px; }
QLabel#fieldLabel { font-weight: 600; }
QFrame#card { background: @surface; border: 1px solid @border; border-radius: 12px; }
QFrame#card[tone="good"] { background: @successFill; border-color: @success; } QFrame#card[tone="warn"] { background: @warnFill; border-color: @warn; }
QFrame#timeTracker { background: @surface; border: 1px solid @border; border-radius: 12px; }
QFrame#timeTracker[tone="warn"] { background: @warnFill; border-color: @warn; }
QFrame#roleRow { background: @surface; border: 1px solid @border; border-radius: 8px; }
QFrame#roleRowSelected { background: @sidebarActive; border: 1px solid @primary; border-radius: 8px; }
QToolBox::tab { background: @surface; border: 1px solid @border; border-radius: 8px; padding: 2px 12px; min-height: 30px; font-weight: 600; }
QToolBox::tab:selected { border-color: @primary; color: @primary; }
QPushButton[templateCard="true"] { background: @surface; border: 1px solid @border; border-radius: 8px; }
QPushButton[templateCard="true"]:hover { border-color: @primary; }
QFrame#tile { background: @surfaceAlt; border: none; border-radius: 10px; }
QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QTextEdit, QPlainTextEdit {
    background: @surface; border: 1px solid @border; border-radius: 8px; padding: @pad;
    selection-background-color: @primary; selection-color: @onPrimary; }
QLineEdit:focus, QComboBox:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QDateEdit:focus { border: 1px solid @focus; }
QLineEdit:disabled { color: @muted; background: @surfaceAlt; }
QComboBox::drop-down { border: none; width: 26px; }
QDateEdit::drop-down { border: none; width: 18px; }
QComboBox::down-arrow, QDateEdit::down-arrow { image: url(:/ui/chevron-down.svg); width: 12px; height: 12px; }
QComboBox QAbstractItemView { background: @surface; border: 1px solid @border; selection-background-color: @sidebarActive; selection-color: @text; }
QPushButton { background: @surface; border: 1px solid @border; border-radius: 8px; padding: @pad; font-weight: 500; }
QPushButton:hover { background: @surfaceAlt; }
QPushButton:checked { background: @sidebarActive; color: @primary; border-color: @primary; }
QPushButton:disabled { color: @muted; }
QPushButton[kind="primary"] { background: @primary; color: @onPrimary; border: 1px solid @primary; font-weight: 600; }
QPushButton[kind="primary"]:hover { background: @primaryHover; }
QPushButton[kind="primary"]:disabled { background: @border; border-color: @border; color: @muted; }
QPushButton#linkButton, QPushButton[kind="link"] { background: transparent; border: none; color: @primary; padding: 2px; font-weight: 600; }
/* weighted like the sign-in card's other buttons: each size and weight on a first screen is one more font to load */
QPushButton#passwordToggle { font-weight: 600; }
QPushButton#linkButton:hover, QPushButton[kind="link"]:hover { text-decoration: underline; }
QPushButton#bannerDismiss, QPushButton#noticeClose { background: transparent; border: none; padding: 2px 6px; color: @muted; }
QCheckBox { spacing: 8px; }
#errorBanner { background: @dangerFill; border: 1px solid @danger; border-radius: 8px; }
#errorBanner QLabel { color: @danger; }
#successBanner { background: @successFill; border: 1px solid @success; border-radius: 8px; }
#successBanner QLabel { color: @success; }
QFrame#titledNotice, QFrame#statusNotice { background: @surface; border: 1px solid @border; border-radius: 10px; }
QFrame#titledNotice[variant="destructive"] { background: @danger; border-color: @danger; }
QFrame#titledNotice[variant="destructive"] QLabel, QFrame#titledNotice[variant="destructive"] QPushButton { color: #ffffff; }
QFrame#titledNotice[variant="success"] { border-left: 4px solid @success; }
QFrame#statusNotice[variant="error"] { border-left: 4px solid @danger; }
QFrame#statusNotice[variant="success"] { border-left: 4px solid @success; }
QFrame#statusNotice[variant="info"] { border-left: 4px solid @primary; }
QLabel#noticeTitle { font-weight: 600; }
QLabel#noticeBody { color: @muted; }
QFrame#titledNotice[variant="destructive"] QLabel#noticeBody { color: #fde8e6; }
QScrollArea { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: @border; border-radius: 4px; min-height: 30px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:horizontal { background: @border; border-radius: 4px; min-width: 30px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QTabBar QToolButton { background: @surface; border: 1px solid @border; border-radius: 6px; color: @text; }
#authFormSide { background: @window; }
QLabel#wordmark { font-size: 22px; font-weight: 600; color: @primary; }
QFrame#separatorLine { background: @border; }
QLabel#stepLabel { color: @primary; font-weight: 600; }
#sidebar { background: @sidebar; border-right: 1px solid @border; }
#header { background: @surface; border-bottom: 1px solid @border; }
#bottomBar { background: @surface; border-top: 1px solid @border; }
#screenArea { background: @window; }
QPushButton[nav="entry"] { text-align: left; border: none; border-radius: 8px; padding: 8px 10px; color: @sidebarText; background: transparent; font-weight: 500; }
QPushButton[nav="entry"]:hover { background: @surfaceAlt; }
QPushButton[nav="entry"][active="true"] { background: @sidebarActive; color: @primary; font-weight: 600; }
QPushButton[nav="sub"] { text-align: left; border: none; border-radius: 6px; padding: 6px 10px 6px 38px; color: @muted; background: transparent; }
QPushButton[nav="sub"]:hover { background: @surfaceAlt; color: @text; }
QPushButton[nav="sub"][active="true"] { color: @primary; font-weight: 600; background: @sidebarActive; }
QPushButton[nav="icon"] { border: none; border-radius: 8px; padding: 8px; background: transparent; }
QPushButton[nav="icon"]:hover { background: @surfaceAlt; }
QPushButton[nav="icon"][active="true"] { background: @sidebarActive; }
QLabel#navHeading { color: @muted; font-size: 11px; font-weight: 600; padding: 10px 10px 2px 10px; }
QLabel#navTinyLabel { color: @muted; font-size: 9px; }
QFrame#navDivider { background: @border; max-height: 1px; margin: 6px 8px; }
QPushButton#userBlock { text-align: left; border: 1px solid @border; border-radius: 10px; padding: 8px; background: @surface; }
QLabel#avatar { background: @primary; color: @onPrimary; border-radius: 16px; font-weight: 700; }
QPushButton[kind="ghost"] { background: transparent; border: none; border-radius: 8px; padding: 7px; }
QPushButton[kind="ghost"]:hover { background: @surfaceAlt; }
QPushButton[kind="ghost"]::menu-indicator { image: none; width: 0; }
QToolButton[kind="ghost"] { background: transparent; border: none; border-radius: 8px; padding: 7px; color: @text; font-weight: 600; }
QToolButton[kind="ghost"]:hover { background: @surfaceAlt; }
QPushButton#switcher, QPushButton#userMenu { background: transparent; border: 1px solid @border; border-radius: 10px; padding: 5px 10px; }
QPushButton#switcher::menu-indicator, QPushButton#userMenu::menu-indicator { image: none; width: 0; }
QPushButton#addButton { background: @primary; color: @onPrimary; border: none; border-radius: 8px; padding: 7px 14px; font-weight: 600; }
QPushButton#addButton::menu-indicator { image: none; width: 0; }
QLabel#badge { background: @danger; color: #ffffff; border-radius: 8px; font-size: 10px; font-weight: 700; padding: 0 4px; }
QLineEdit#global-search-input { border-radius: 18px; padding-left: 34px; min-width: 180px; background: @window; }
QPushButton[nav="bottom"] { border: none; background: transparent; color: @muted; padding: 6px; font-size: 11px; }
QPushButton[nav="bottom"][active="true"] { color: @primary; font-weight: 600; }
QLabel#statNumber { font-size: 24px; font-weight: 700; color: @primary; }
QLabel#cardTitle { font-size: 16px; font-weight: 600; }
QLabel#chip { background: @sidebarActive; color: @primary; border-radius: 10px; padding: 2px 10px; font-size: 12px; font-weight: 600; }
QPushButton[kind="danger"] { color: @danger; }
QPushButton[kind="danger"]:enabled:hover { background: @dangerFill; }
QProgressBar { background: @surfaceAlt; border: none; border-radius: 3px; }
QProgressBar::chunk { background: @primary; border-radius: 3px; }
QDialog { background: @surface; border: 1px solid @border; }
QWidget#dialogBackdrop { background: rgba(0, 0, 0, 110); }
QLabel#placeholderCell { background: @surfaceAlt; border-radius: 6px; margin: 14px 8px; }
QFrame#plannerCell { background: @surface; border: 1px solid @border; } QFrame#plannerCell[selected="true"] { background: @sidebarActive; }
QFrame#eventChip { background: @surfaceAlt; } QLabel#chipTitle { font-weight: 600; }
QLabel#logoPreview { border: 1px dashed @border; border-radius: 8px; }
QLabel#chip[role="owner"] { background: @primary; color: @onPrimary; }
QLabel#chip[role="admin"] { background: @successFill; color: @success; }
QLabel#statNumberSmall { font-size: 18px; font-weight: 700; }
QLabel#badge[tone] { border-radius: 9px; padding: 2px 10px; font-size: 12px; font-weight: 600; background: @surfaceAlt; color: @muted; }
QLabel#badge[tone="good"] { background: @successFill; color: @success; }
QLabel#badge[tone="alarm"] { background: @dangerFill; color: @danger; }
QLabel#badge[tone="info"] { background: @sidebarActive; color: @primary; }
QLabel#badge[tone="warn"] { background: @warnFill; color: @warn; }
QFrame#dialogSide { background: @sidebarActive; border-right: 1px solid @border; }
QLabel#stepDot { color: @muted; }
QLabel#stepDot[state="current"] { color: @primary; font-weight: 700; }
QLabel#stepDot[state="done"] { color: @success; }
QLabel#debugText { background: @surfaceAlt; border-radius: 8px; padding: 10px; }
QFrame#pickerPopup { background: @surface; border: 1px solid @border; border-radius: 10px; }
QLabel#fieldError { color: @danger; }
QListWidget[kind="boardLane"] { background: @surfaceAlt; padding: 4px; }
QListWidget[kind="boardLane"]::item { background: @surface; color: @text; border: 1px solid @border; border-radius: 8px;
    padding: 10px; margin: 3px 2px; }
QListWidget[kind="boardLane"]::item:selected { border: 1px solid @primary; }
QListWidget[kind="boardLane"][rows="widgets"]::item { padding: 0px; }
QToolTip { background: @surface; color: @text; border: 1px solid @border; padding: 4px 8px; }
QMenu { background: @surface; border: 1px solid @border; border-radius: 8px; padding: 6px; }
QMenu::item { padding: 7px 18px; border-radius: 6px; }
QMenu::item:selected { background: @surfaceAlt; }
QMenu::separator { height: 1px; background: @border; margin: 4px 8px; }
QTableView, QTableWidget, QListView, QTreeView { background: @surface; border: 1px solid @border; border-radius: 10px;
    gridline-color: @border; alternate-background-color: @surfaceAlt; selection-background-color: @sidebarActive; selection-color: @text; }
QHeaderView::section { background: @surface; color: @muted; border: none; border-bottom: 1px solid @border; padding: @pad; font-weight: 600; }
QTabBar::tab { background: transparent; padding: @pad; border-bottom: 2px solid transparent; color: @muted; }
QTabBar::tab:selected { color: @primary; border-bottom: 2px solid @primary; }
)";

// Qt 6.4 has no colour-scheme hint: the platform theme's own palette tells.
bool platformPrefersDark() {
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    const QColor text = QGuiApplication::palette().color(QPalette::WindowText);
    return window.lightness() < text.lightness();
}

const QStringList kSystemUi = {"Inter", "Cantarell", "Noto Sans", "DejaVu Sans"};

QStringList withSystemUi(const QStringList& families) {
    QStringList out;
    for (const QString& f : families) {
        if (f == "system-ui")
            out << kSystemUi;
        else if (f == "sans-serif")
            out << "Sans Serif";
        else
            out << f;
    }
    return out;
}
} // namespace

const QList<FontOption>& Appearance::fontOptions() {
    static const QList<FontOption> options = {
        {"stack-sans-headline",
         "Stack Sans Headline",
         "Current default font",
         {"Stack Sans Headline", "Anek Latin", "system-ui", "sans-serif"}},
        {"google-sans",
         "Google Sans",
         "Clean and modern product-style sans",
         {"Google Sans", "system-ui", "sans-serif"}},
        {"inter-tight",
         "Inter Tight",
         "Dense contemporary sans with compact rhythm",
         {"Inter Tight", "system-ui", "sans-serif"}},
        {"outfit", "Outfit", "Geometric rounded sans for a softer UI", {"Outfit", "system-ui", "sans-serif"}},
        {"urbanist", "Urbanist", "Modern display-oriented sans", {"Urbanist", "system-ui", "sans-serif"}},
        {"rubik", "Rubik", "Rounded sans with strong readability", {"Rubik", "system-ui", "sans-serif"}},
        {"ubuntu", "Ubuntu", "Humanist sans with a technical feel", {"Ubuntu", "system-ui", "sans-serif"}},
        {"open-sans", "Open Sans", "Neutral and highly readable", {"Open Sans", "system-ui", "sans-serif"}},
        {"lato", "Lato", "Balanced sans with warm proportions", {"Lato", "system-ui", "sans-serif"}},
        {"raleway", "Raleway", "Elegant sans with a lighter touch", {"Raleway", "system-ui", "sans-serif"}},
        {"varela-round",
         "Varela Round",
         "Friendly rounded sans",
         {"Varela Round", "system-ui", "sans-serif"}},
        {"dm-serif-display",
         "DM Serif Display",
         "High-contrast serif for editorial styling",
         {"DM Serif Display", "Georgia", "serif"}},
    };
    return options;
}

Appearance::Appearance(LocalStore& store, QObject* parent) : QObject(parent), store_(store) {
    const QString storedTheme = store_.value("lumo-theme");
    if (storedTheme == "light" || storedTheme == "dark")
        theme_ = storedTheme;
    else
        theme_ = platformPrefersDark() ? "dark" : "light";
    compact_ = store_.value("lumo-compact-mode") == "compact";
    font_ = "stack-sans-headline";
    for (const FontOption& f : fontOptions())
        if (f.id == store_.value("lumo-font-preference")) font_ = f.id;
    layout_ = "default";
    const QString storedLayout = store_.value("plimor.layout-mode");
    if (storedLayout == "work" || storedLayout == "payroll")
        layout_ = storedLayout;
    else if (storedLayout == "accountant")
        store_.setValue("plimor.layout-mode", "default");
}

void Appearance::setTheme(const QString& theme) {
    if (theme != "light" && theme != "dark") return;
    theme_ = theme;
    store_.setValue("lumo-theme", theme);
    apply();
    emit changed();
}

void Appearance::setCompactMode(bool compact) {
    compact_ = compact;
    store_.setValue("lumo-compact-mode", compact ? "compact" : "normal");
    apply();
    emit changed();
}

void Appearance::setFontPreference(const QString& id) {
    for (const FontOption& f : fontOptions())
        if (f.id == id) {
            font_ = id;
            store_.setValue("lumo-font-preference", id);
            apply();
            emit changed();
        }
}

void Appearance::toggleTheme() {
    setTheme(theme_ == "dark" ? "light" : "dark");
}
void Appearance::toggleCompactMode() {
    setCompactMode(!compact_);
}

void Appearance::setLayoutMode(const QString& mode) {
    if (mode != "default" && mode != "work" && mode != "payroll") return;
    layout_ = mode;
    store_.setValue("plimor.layout-mode", mode);
    emit layoutModeChanged(mode);
}

QColor Appearance::colour(const QString& role) const {
    return paletteColour(role, theme_ == "dark");
}

QColor Appearance::paletteColour(const QString& role, bool dark) {
    const Palette& p = dark ? kDark : kLight;
    const QHash<QString, const char*> roles = {{"text", p.text},
                                               {"muted", p.muted},
                                               {"primary", p.primary},
                                               {"onPrimary", p.onPrimary},
                                               {"danger", p.danger},
                                               {"dangerFill", p.dangerFill},
                                               {"success", p.success},
                                               {"successFill", p.successFill},
                                               {"warn", p.warn},
                                               {"warnFill", p.warnFill},
                                               {"sidebarText", p.sidebarText},
                                               {"sidebarActive", p.sidebarActive},
                                               {"accent", p.accent},
                                               {"surface", p.surface},
                                               {"surfaceAlt", p.surfaceAlt},
                                               {"border", p.border}};
    return QColor(roles.value(role, p.text));
}

QString Appearance::styleSheet() const {
    return fill(kStyleSheet, theme_ == "dark" ? kDark : kLight, compact_);
}

void Appearance::apply() const {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    QFont font = QApplication::font();
    for (const FontOption& f : fontOptions())
        if (f.id == font_) font.setFamilies(withSystemUi(f.families));
    font.setPointSizeF(compact_ ? 9.5 : 10.5);
    QApplication::setFont(font);
    QPalette palette = QApplication::palette();
    const Palette& p = theme_ == "dark" ? kDark : kLight;
    palette.setColor(QPalette::Window, QColor(p.window));
    palette.setColor(QPalette::Base, QColor(p.surface));
    palette.setColor(QPalette::Text, QColor(p.text));
    palette.setColor(QPalette::WindowText, QColor(p.text));
    palette.setColor(QPalette::ButtonText, QColor(p.text));
    palette.setColor(QPalette::Highlight, QColor(p.primary));
    palette.setColor(QPalette::PlaceholderText, QColor(p.muted));
    QApplication::setPalette(palette);
    app->setStyleSheet(styleSheet());
    DialogBackdrop::install();
    HeaderFit::install();
    wheel_guard::installEverywhere();
}
