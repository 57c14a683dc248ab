-- Overtime and commission entries logged per employee. A processed run takes up the approved
-- entries of its period and stamps them with its id; from then on they are locked. Reopening
-- the run releases them again.
CREATE TABLE payroll_overtime (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    employee_id BIGINT NOT NULL REFERENCES employees(id) ON DELETE CASCADE,
    entry_date TEXT NOT NULL,
    hours TEXT NOT NULL,
    rate_mode TEXT NOT NULL DEFAULT 'multiplier',
    rate_value TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    approved INTEGER NOT NULL DEFAULT 0,
    paid INTEGER NOT NULL DEFAULT 0,
    payroll_run_id BIGINT REFERENCES payroll_runs(id) ON DELETE SET NULL,
    amount_cents BIGINT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX payroll_overtime_employee ON payroll_overtime (employee_id, entry_date);

CREATE TABLE payroll_commissions (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    employee_id BIGINT NOT NULL REFERENCES employees(id) ON DELETE CASCADE,
    entry_date TEXT NOT NULL,
    amount_cents BIGINT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'pending',
    paid INTEGER NOT NULL DEFAULT 0,
    payroll_run_id BIGINT REFERENCES payroll_runs(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX payroll_commissions_employee ON payroll_commissions (employee_id, entry_date);
