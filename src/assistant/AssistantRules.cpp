#include "AssistantRules.h"

#include <QLocale>
#include <QStringList>

namespace assistant_rules {

QString greeting() {
    return QStringLiteral(
        "Hi! I'm your AI business agent. I have access to your business data and can help you:\n\n"
        "📊 Analyze invoices, revenue, and expenses\n"
        "👥 Review clients and projects\n"
        "✅ Track tasks and deadlines\n"
        "💡 Generate insights and reports\n\n"
        "Try asking me:\n"
        "• Analyze my revenue this month\n"
        "• Show me overdue invoices\n"
        "• How many clients do I have?\n"
        "• What tasks are pending?\n\n"
        "What would you like to know?");
}

bool asksForAnalysis(const QString& question) {
    static const QStringList words = {"analyze",    "analysis",    "revenue",      "summary", "report",
                                      "financial",  "performance", "overdue",      "pending", "stats",
                                      "statistics", "show me",     "tell me about"};
    const QString q = question.toLower();
    for (const QString& w : words)
        if (q.contains(w)) return true;
    return false;
}

QString screenName(const QString& path) {
    static const QList<std::pair<QString, QString>> names = {
        {"/dashboard", "dashboard"},
        {"/invoices", "invoices"},
        {"/create-invoice", "invoice creation"},
        {"/clients", "clients"},
        {"/tasks", "tasks"},
        {"/payroll", "payroll"},
        {"/bookkeeping", "accounting"},
        {"/projects", "projects"},
        {"/quotes", "quotes"},
        // where this program keeps its invoice list and an invoice
        {"/billing", "invoices"},
        {"/invoice/", "invoices"}};
    for (const auto& [prefix, name] : names)
        if (path.startsWith(prefix)) return name;
    return path;
}

QJsonObject capabilities() {
    auto area = [](const QStringList& actions, const QString& description) {
        return QJsonObject{{"actions", QJsonArray::fromStringList(actions)}, {"description", description}};
    };
    return QJsonObject{
        {"description", "You are an AI agent with access to the following business APIs. You can perform "
                        "actions by requesting data or making changes."},
        {"capabilities",
         QJsonObject{
             {"invoices", area({"list", "get", "create", "update", "delete", "send", "mark_paid"},
                               "Manage invoices - create, edit, send to clients, track payments")},
             {"clients", area({"list", "get", "create", "update", "delete"},
                              "Manage clients - view client list, add new clients, update contact details")},
             {"tasks", area({"list", "get", "create", "update", "delete", "assign"},
                            "Manage tasks - create tasks, assign to team members, track progress")},
             {"projects", area({"list", "get", "create", "update", "delete"},
                               "Manage projects - create projects, track milestones, monitor budgets")},
             {"employees", area({"list", "get", "create", "update", "delete"},
                                "Manage employees - HR management, payroll, leave tracking")},
             {"quotes", area({"list", "get", "create", "update", "delete", "convert_to_invoice"},
                             "Manage quotes - create quotes for clients, convert to invoices")},
             {"transactions", area({"list", "get", "create", "update", "delete", "categorize"},
                                   "Manage transactions - bank transactions, expenses, income")},
             {"reports", area({"revenue", "expenses", "profit_loss", "balance_sheet", "cash_flow"},
                              "Generate financial reports and business analytics")},
             {"payroll", area({"list_runs", "create_run", "list_payslips", "get_payslip"},
                              "Manage payroll - run payroll, generate payslips")}}},
        {"instructions",
         "When a user asks you to perform an action, analyze their request and provide a clear response. For "
         "data requests, I will fetch the actual data. For action requests (create, update, delete), explain "
         "what would be done and confirm with the user before proceeding."}};
}

QString titleOf(const QString& question) {
    return question.left(50);
}

QJsonObject snapshot(const QJsonObject& portfolio, const QJsonValue& invoices, const QJsonValue& clients,
                     const QJsonValue& tasks, const QDateTime& now) {
    const QString trading = portfolio.value("trading_name").toString();
    QJsonObject out{{"portfolio", QJsonObject{{"name", trading.isEmpty() ? portfolio.value("name") : trading},
                                              {"industry", portfolio.value("industry")},
                                              {"currency", portfolio.value("currency")}}}};
    int pending = 0, overdue = 0;
    for (const QJsonValue& v : invoices.toArray()) {
        const QString status = v.toObject().value("status").toString();
        pending += status == "pending" || status == "sent";
    }
    for (const QJsonValue& v : tasks.toArray()) {
        const QJsonObject t = v.toObject();
        const QString due = t.value("due_date").toString();
        if (t.value("status").toString() == "completed" || due.isEmpty()) continue;
        QDateTime when = QDateTime::fromString(due, Qt::ISODateWithMs);
        if (!when.isValid())
            when = QDateTime(QDate::fromString(due.left(10), Qt::ISODate), QTime(0, 0), Qt::UTC);
        overdue += when.isValid() && when < now;
    }
    out.insert("summary", QJsonObject{{"totalInvoices", invoices.toArray().size()},
                                      {"totalClients", clients.toArray().size()},
                                      {"totalTasks", tasks.toArray().size()},
                                      {"pendingInvoices", pending},
                                      {"overdueTasks", overdue}});
    const auto firstTen = [&](const char* key, const QJsonValue& list) {
        if (list.isArray())
            out.insert(key, QJsonArray::fromVariantList(list.toArray().toVariantList().mid(0, 10)));
    };
    firstTen("invoices", invoices);
    firstTen("clients", clients);
    firstTen("tasks", tasks);
    return out;
}

QPoint clamp(QPoint position, QSize panel, QSize window) {
    const int maxX = std::max(kMargin, window.width() - panel.width() - kMargin);
    const int maxY = std::max(kMargin, window.height() - panel.height() - kMargin);
    return {std::clamp(position.x(), kMargin, maxX), std::clamp(position.y(), kMargin, maxY)};
}

QPoint defaultPosition(QSize panel, QSize window) {
    return clamp({window.width() - panel.width() - 24, window.height() - panel.height() - 96}, panel, window);
}

QString age(const QDateTime& created, const QDateTime& now) {
    const qint64 minutes = created.secsTo(now) / 60;
    if (minutes < 1) return "Just now";
    if (minutes < 60) return QString("%1m ago").arg(minutes);
    if (minutes < 60 * 24) return QString("%1h ago").arg(minutes / 60);
    if (minutes < 60 * 24 * 7) return QString("%1d ago").arg(minutes / (60 * 24));
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(created.toLocalTime().date(), "MMM d");
}

QString modelLabel(const QString& model) {
    return model == "gpt-5-nano" ? QStringLiteral("GPT-5 Nano") : model;
}

} // namespace assistant_rules
