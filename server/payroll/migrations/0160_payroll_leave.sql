-- Leave: the rule each leave type follows (annual, sick, family responsibility, parental or its own
-- figures), whether it takes half days and may run below zero, the days an employee works a week,
-- leave requests with their decisions, and when a portfolio's leave was last accrued.
ALTER TABLE leave_types ADD COLUMN leave_rule TEXT NOT NULL DEFAULT 'custom';
ALTER TABLE leave_types ADD COLUMN allow_half_days INTEGER NOT NULL DEFAULT 1;
ALTER TABLE leave_types ADD COLUMN allow_negative INTEGER NOT NULL DEFAULT 0;
ALTER TABLE employees ADD COLUMN work_days_per_week INTEGER;

CREATE TABLE leave_requests (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    employee_id BIGINT NOT NULL REFERENCES employees(id) ON DELETE CASCADE,
    leave_type_id BIGINT NOT NULL REFERENCES leave_types(id),
    start_date TEXT NOT NULL,
    end_date TEXT NOT NULL,
    unit TEXT NOT NULL DEFAULT 'day',
    total_hundredths BIGINT NOT NULL,
    days_hundredths BIGINT NOT NULL,
    status TEXT NOT NULL DEFAULT 'pending',
    reason TEXT NOT NULL DEFAULT '',
    created_by BIGINT,
    decided_by BIGINT,
    decided_at TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX leave_requests_employee ON leave_requests (employee_id, start_date);
CREATE INDEX leave_requests_portfolio ON leave_requests (portfolio_id, status, start_date);

CREATE TABLE leave_accruals (
    portfolio_id BIGINT PRIMARY KEY REFERENCES portfolios(id) ON DELETE CASCADE,
    accrued_on TEXT NOT NULL,
    employees INTEGER NOT NULL DEFAULT 0
);

-- A commission given as a percentage of a stated sale keeps both, its amount is worked out from them.
ALTER TABLE payroll_commissions ADD COLUMN sale_amount_cents BIGINT;
ALTER TABLE payroll_commissions ADD COLUMN percentage TEXT;
