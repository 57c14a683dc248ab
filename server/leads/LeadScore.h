#pragma once
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A lead's score (0 to 100), grade (A to F) and the reasons behind the score, from what the lead
// record holds. The rule, point by point (every part is one reason the lead shows):
//   base                 10 ("10 starting score")
//   source               referral +20, partner +15, event +10, website +10, content +5, email +5,
//                        social +5, advertising +5, cold outreach and other 0
//   company size         1-10 +2, 11-50 +5, 51-200 +10, 201-500 +12, 501-1000 and 1000+ +15
//   budget stated        under-10k +5, 10k-25k +10, 25k-50k +15, 50k-100k +20, 100k+ +25
//   timeline             immediate +15, this month +12, this quarter +8, next quarter +5,
//                        this year +2, just browsing −10
//   stage                contacted +5, qualified +10, proposal +15, negotiation +20,
//                        converted +25, lost −30; disqualified makes the score 0
//   activity             +3 per engagement, at most +15
//   last contact         within 7 days +5; none for more than 30 days (since the last contact,
//                        or since the lead came in when never contacted) −15
// The sum is held within 0 and 100. Grades: A 80 and above, B 60, C 40, D 20, F below.
namespace lead_score {
struct Score {
    int value = 0;
    QString grade;
    QJsonArray reasons; // [{"points": 20, "reason": "referral source"}], in the rule's order
};
// `lead` holds the stored fields (lead_source, company_size, budget_range, timeline, status,
// last_contacted_at, created_at); `engagements` is how many were tracked.
Score of(const QJsonObject& lead, int engagements, const QDateTime& now);
QString gradeOf(int score);
// "+20 referral source, −15 no contact in 30 days"
QString explained(const QJsonArray& reasons);
} // namespace lead_score
