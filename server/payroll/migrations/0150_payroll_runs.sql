-- Payroll runs, their payslips and the payslips' lines. A processed payslip is never changed:
-- reopening a run voids its payslips (voided_at) and processing makes new ones under the same
-- run with the next revision, so every figure once issued stays on record. Amounts are whole cents.
CREATE TABLE payroll_runs (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    run_number INTEGER NOT NULL,
    pay_period_start TEXT NOT NULL,
    pay_period_end TEXT NOT NULL,
    payment_date TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'draft',
    revision INTEGER NOT NULL DEFAULT 0,
    total_gross_cents BIGINT NOT NULL DEFAULT 0,
    total_deductions_cents BIGINT NOT NULL DEFAULT 0,
    total_leave_deductions_cents BIGINT NOT NULL DEFAULT 0,
    total_net_cents BIGINT NOT NULL DEFAULT 0,
    total_employer_cents BIGINT NOT NULL DEFAULT 0,
    notes TEXT NOT NULL DEFAULT '',
    created_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    processed_at TEXT,
    approved_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    approved_at TEXT,
    paid_at TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    UNIQUE (portfolio_id, run_number)
);
CREATE INDEX payroll_runs_portfolio ON payroll_runs (portfolio_id, payment_date);

CREATE TABLE payslips (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    payroll_run_id BIGINT NOT NULL REFERENCES payroll_runs(id) ON DELETE CASCADE,
    revision INTEGER NOT NULL,
    employee_id BIGINT NOT NULL REFERENCES employees(id),
    payslip_number TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'draft',
    -- the employee as paid: later changes to the employee do not rewrite an issued payslip
    employee_code TEXT NOT NULL DEFAULT '',
    employee_name TEXT NOT NULL,
    employee_email TEXT NOT NULL DEFAULT '',
    position TEXT NOT NULL DEFAULT '',
    department TEXT NOT NULL DEFAULT '',
    tax_number TEXT NOT NULL DEFAULT '',
    pay_frequency TEXT NOT NULL,
    period_start TEXT NOT NULL,
    period_end TEXT NOT NULL,
    payment_date TEXT NOT NULL,
    tax_year INTEGER NOT NULL,
    age_at_year_end INTEGER,
    basic_cents BIGINT NOT NULL,
    allowances_cents BIGINT NOT NULL,
    overtime_cents BIGINT NOT NULL,
    overtime_hours TEXT NOT NULL DEFAULT '0',
    commission_cents BIGINT NOT NULL,
    irregular_cents BIGINT NOT NULL,
    gross_cents BIGINT NOT NULL,
    taxable_cents BIGINT NOT NULL,
    paye_cents BIGINT NOT NULL,
    medical_credit_cents BIGINT NOT NULL,
    uif_employee_cents BIGINT NOT NULL,
    pension_cents BIGINT NOT NULL,
    medical_aid_cents BIGINT NOT NULL,
    other_deductions_cents BIGINT NOT NULL,
    total_deductions_cents BIGINT NOT NULL,
    net_cents BIGINT NOT NULL,
    uif_employer_cents BIGINT NOT NULL,
    sdl_cents BIGINT NOT NULL,
    employer_total_cents BIGINT NOT NULL,
    email_status TEXT NOT NULL DEFAULT 'pending',
    emailed_at TEXT,
    voided_at TEXT,
    created_at TEXT NOT NULL
);
-- One live payslip per employee and run, however often "Process" is pressed at once.
CREATE UNIQUE INDEX payslips_live ON payslips (payroll_run_id, employee_id) WHERE voided_at IS NULL;
CREATE UNIQUE INDEX payslips_revision ON payslips (payroll_run_id, employee_id, revision);
CREATE INDEX payslips_employee ON payslips (portfolio_id, employee_id, payment_date);
CREATE INDEX payslips_portfolio ON payslips (portfolio_id, payment_date);

-- What a payslip is made of, in the order shown: earnings, employee deductions, employer costs.
CREATE TABLE payslip_lines (
    id {{ID}},
    payslip_id BIGINT NOT NULL REFERENCES payslips(id) ON DELETE CASCADE,
    section TEXT NOT NULL,
    code TEXT NOT NULL,
    name TEXT NOT NULL,
    calc_type TEXT NOT NULL DEFAULT 'fixed',
    basis TEXT NOT NULL DEFAULT 'basic',
    value_text TEXT NOT NULL DEFAULT '',
    amount_cents BIGINT NOT NULL,
    sort_order INTEGER NOT NULL
);
CREATE INDEX payslip_lines_payslip ON payslip_lines (payslip_id, sort_order);

-- Whether the portfolio pays the skills development levy (payroll expected above R 500 000 a year).
CREATE TABLE payroll_statutory_settings (
    portfolio_id BIGINT PRIMARY KEY REFERENCES portfolios(id) ON DELETE CASCADE,
    sdl_registered INTEGER NOT NULL DEFAULT 0,
    updated_at TEXT NOT NULL
);
