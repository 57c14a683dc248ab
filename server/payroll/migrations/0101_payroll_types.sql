-- What a payslip is made of: deduction, allowance and employer-contribution types per portfolio
-- (fixed amounts in cents, percentages in hundredths of a percent), their assignment to employees
-- with overriding values, and leave types. A type in use is deactivated, never deleted.
CREATE TABLE payroll_types (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    family TEXT NOT NULL,              -- deduction, allowance, employer_contribution
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    calculation TEXT NOT NULL,         -- fixed, percent, computed (the engine's own: PAYE)
    amount_cents BIGINT,               -- fixed
    percent_hundredths BIGINT,         -- percent: 1 % is 100
    basis TEXT NOT NULL DEFAULT 'basic',
    taxable INTEGER NOT NULL DEFAULT 1,
    taxable_share_hundredths BIGINT,   -- the taxable part of an allowance (travel: 8000 for 80 %)
    before_tax INTEGER NOT NULL DEFAULT 0,
    statutory TEXT,                    -- paye, uif_employee, uif_employer, sdl, pension, …
    is_system INTEGER NOT NULL DEFAULT 0,
    is_active INTEGER NOT NULL DEFAULT 1,
    deleted_at TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX payroll_types_portfolio ON payroll_types (portfolio_id, family, name);
-- The statutory types exist once per portfolio.
CREATE UNIQUE INDEX payroll_types_system ON payroll_types (portfolio_id, statutory) WHERE is_system = 1;

CREATE TABLE employee_pay_lines (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    employee_row_id BIGINT NOT NULL REFERENCES employees(id) ON DELETE CASCADE,
    type_id BIGINT NOT NULL REFERENCES payroll_types(id),
    override_calculation TEXT,         -- fixed or percent, else the type's
    override_amount_cents BIGINT,
    override_percent_hundredths BIGINT,
    is_active INTEGER NOT NULL DEFAULT 1,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE UNIQUE INDEX employee_pay_lines_one ON employee_pay_lines (employee_row_id, type_id);
CREATE INDEX employee_pay_lines_type ON employee_pay_lines (type_id);

CREATE TABLE leave_types (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    code TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    days_per_cycle_hundredths BIGINT NOT NULL DEFAULT 0,
    cycle_months INTEGER NOT NULL DEFAULT 12,
    accrual_method TEXT NOT NULL DEFAULT 'annual', -- none, monthly, annual (up front)
    accrual_rate_hundredths BIGINT NOT NULL DEFAULT 0,
    carry_over_limit_hundredths BIGINT NOT NULL DEFAULT 0,
    is_paid INTEGER NOT NULL DEFAULT 1,
    require_approval INTEGER NOT NULL DEFAULT 1,
    is_active INTEGER NOT NULL DEFAULT 1,
    deleted_at TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX leave_types_portfolio ON leave_types (portfolio_id, name);
