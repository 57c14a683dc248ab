/*
 * Turns a year's payslip lines into the coded amounts of a tax certificate. Every line is first
 * added into one running CertificateLine, the combined figures are derived from those sums, and
 * the codes with something to show are then picked out in ascending order.
 */
#include "Irp5.h"

namespace irp5 {
QList<SourceCode> sourceCodes(const QList<CertificateLine>& lines) {
    // The sums start from default Money values, so an empty list still yields codes 3699 and 4149.
    CertificateLine sum;
    auto add = [](Money& total, Money m) { total = Money::fromCents(total.cents() + m.cents()); };
    for (const CertificateLine& l : lines) {
        add(sum.income, l.income);
        add(sum.commission, l.commission);
        add(sum.annualPayment, l.annualPayment);
        add(sum.pension, l.pension);
        add(sum.medical, l.medical);
        add(sum.paye, l.paye);
        add(sum.medicalCredit, l.medicalCredit);
        add(sum.uifEmployee, l.uifEmployee);
        add(sum.uifEmployer, l.uifEmployer);
        add(sum.sdl, l.sdl);
    }
    const Money gross =
        Money::fromCents(sum.income.cents() + sum.commission.cents() + sum.annualPayment.cents());
    const Money uif = Money::fromCents(sum.uifEmployee.cents() + sum.uifEmployer.cents());
    // The medical credit stays out of this total: PAYE of R 1 000, UIF of R 100 from each side and
    // SDL of R 80 make R 1 280, whatever 4116 shows.
    const Money total = Money::fromCents(sum.paye.cents() + uif.cents() + sum.sdl.cents());
    const QList<SourceCode> all{{3601, "Income", sum.income},
                                {3605, "Annual payment", sum.annualPayment},
                                {3606, "Commission", sum.commission},
                                {3699, "Gross remuneration", gross},
                                {4001, "Pension fund contributions", sum.pension},
                                {4005, "Medical scheme contributions", sum.medical},
                                {4102, "PAYE", sum.paye},
                                {4116, "Medical scheme fees tax credit", sum.medicalCredit},
                                {4141, "UIF contributions", uif},
                                {4142, "SDL contributions", sum.sdl},
                                {4149, "Total tax, SDL and UIF", total}};
    QList<SourceCode> shown;
    for (const SourceCode& c : all)
        if (!c.amount.isZero() || c.code == 3699 || c.code == 4149) shown.append(c);
    return shown;
}
} // namespace irp5
