-- A bonus or other irregular payment entered on a run for one employee, taxed as irregular pay
-- when the run is processed. One per employee and run; reopening the run keeps it.
CREATE TABLE payroll_run_bonuses (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    payroll_run_id BIGINT NOT NULL REFERENCES payroll_runs(id) ON DELETE CASCADE,
    employee_id BIGINT NOT NULL REFERENCES employees(id) ON DELETE CASCADE,
    amount_cents BIGINT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    UNIQUE (payroll_run_id, employee_id)
);
