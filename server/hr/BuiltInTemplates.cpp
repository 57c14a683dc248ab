#include "BuiltInTemplates.h"

namespace built_in_templates {

const QList<Template>& all() {
    static const QList<Template> templates{
        {"contract", "employment_contract", "Employment contract",
         "<h2>Contract of employment</h2>"
         "<p>This contract is between <strong>[Company Name]</strong> (the employer) and "
         "<strong>[Employee Name]</strong> (the employee), employee number [Employee ID].</p>"
         "<h3>1. Position and start</h3><p>The employee is appointed as [Position] in [Department], "
         "starting on [Start Date]. The first [Probation Months] months are a probation period.</p>"
         "<h3>2. Hours of work</h3><p>Ordinary hours are [Weekly Hours] hours a week, no more than 45, "
         "worked between [Start Time] and [End Time]. Overtime is worked only by agreement, is limited to "
         "10 hours a week and is paid at one and a half times the ordinary rate or given as paid time "
         "off.</p>"
         "<h3>3. Remuneration</h3><p>The employee is paid [Salary/Amount] per month, on or before the "
         "[Pay Day] of each month, less the deductions the law requires or the employee agrees to in "
         "writing.</p>"
         "<h3>4. Leave</h3><p>Annual leave of 21 consecutive days (15 working days) a year; sick leave of 30 "
         "days "
         "(on a five-day week) in every 36-month cycle; family responsibility leave of 3 days a year; "
         "maternity "
         "and parental leave as the law provides.</p>"
         "<h3>5. Notice</h3><p>Either party may end this contract in writing with one week's notice in the "
         "first six months, two weeks' notice after six months and up to a year, and four weeks' notice "
         "after a "
         "year of service.</p>"
         "<h3>6. Other terms</h3><p>The employer's policies and disciplinary code form part of this "
         "contract. "
         "Nothing here gives the employee less than the Basic Conditions of Employment Act provides.</p>"
         "<p>Signed at [Place] on [Date].</p>"},
        {"policy", "warning_letter", "Written warning",
         "<p>[Date]</p><p><strong>Subject: Written warning</strong></p><p>Dear [Employee Name],</p>"
         "<p>On [Incident Date] you [Description of Conduct]. This breaks [Rule or Standard], which you "
         "knew or could reasonably be expected to know.</p>"
         "<p>We discussed this with you on [Meeting Date] and considered your explanation. This written "
         "warning "
         "stays on your file for six months. We expect you to [Expected Improvement]. If the conduct is "
         "repeated "
         "in that time, further disciplinary steps may follow.</p>"
         "<p>You may add your own comments to this warning, and you may appeal it within five working "
         "days.</p>"
         "<p>Yours sincerely,<br>[Signatory Name]<br>[Company Name]</p>"},
        {"policy", "warning_letter", "Final written warning",
         "<p>[Date]</p><p><strong>Subject: Final written warning</strong></p><p>Dear [Employee Name],</p>"
         "<p>Following the hearing on [Hearing Date], you were found guilty of [Description of Misconduct]. "
         "Earlier warnings on your file: [Earlier Warnings].</p>"
         "<p>This is a final written warning and stays on your file for twelve months. Any further "
         "misconduct of "
         "a similar kind in that time may lead to your dismissal.</p>"
         "<p>You may appeal this warning in writing within five working days.</p>"
         "<p>Yours sincerely,<br>[Signatory Name]<br>[Company Name]</p>"},
        {"policy", "disciplinary_policy", "Notice of disciplinary hearing",
         "<p>[Date]</p><p><strong>Subject: Notice to attend a disciplinary hearing</strong></p>"
         "<p>Dear [Employee Name],</p>"
         "<p>You are asked to attend a disciplinary hearing on [Hearing Date] at [Hearing Time], at [Venue]. "
         "The allegation against you is: [Allegation].</p>"
         "<p>At the hearing you may state your case, call witnesses, question the employer's witnesses, use "
         "an interpreter, and be represented by a fellow employee or a shop steward. Should you not attend "
         "without a good reason, the hearing may go ahead without you.</p>"
         "<p>Yours sincerely,<br>[Signatory Name]<br>[Company Name]</p>"},
        {"policy", "termination_letter", "Termination letter",
         "<p>[Date]</p><p><strong>Subject: Termination of employment</strong></p><p>Dear [Employee Name],</p>"
         "<p>We confirm that your employment as [Position] ends for the following reason: [Reason].</p>"
         "<p>Your notice period is [Notice Period]: one week if you were employed for six months or less, "
         "two "
         "weeks if for more than six months but not more than a year, and four weeks after a year of "
         "service. "
         "Your last working day is [Last Working Day].</p>"
         "<p>You will be paid your remuneration to that day, your leave not taken, and any other amount due. "
         "A certificate of service will be given to you.</p>"
         "<p>Yours sincerely,<br>[Signatory Name]<br>[Company Name]</p>"},
        {"policy", "certificate", "Certificate of service",
         "<h2>Certificate of service</h2>"
         "<p>Employer: [Company Name], [Company Address]</p>"
         "<p>Employee: [Employee Name], employee number [Employee ID]</p>"
         "<p>Employed from [Start Date] to [End Date].</p>"
         "<p>Work done: [Position] in [Department].</p>"
         "<p>Remuneration at the end of employment: [Salary/Amount] per month.</p>"
         "<p>Reason for leaving (only at the employee's request): [Reason for Leaving]</p>"
         "<p>Issued on [Date].<br>[Signatory Name]</p>"},
    };
    return templates;
}

} // namespace built_in_templates
