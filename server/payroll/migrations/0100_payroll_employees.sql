-- Employees and what classifies them: payroll departments and job titles with their salary
-- bands, the employee's filed documents and profile photo. Identity and bank account numbers
-- are kept sealed; the last four digits of the account are kept apart for masked lists.
CREATE TABLE payroll_departments (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    code TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    manager_title TEXT NOT NULL DEFAULT '',
    salary_min_cents BIGINT,
    salary_mid_cents BIGINT,
    salary_max_cents BIGINT,
    headcount_target INTEGER,
    recommendation_notes TEXT NOT NULL DEFAULT '',
    sort_order INTEGER NOT NULL DEFAULT 10,
    is_active INTEGER NOT NULL DEFAULT 1,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE UNIQUE INDEX payroll_departments_name ON payroll_departments (portfolio_id, LOWER(name));

CREATE TABLE payroll_job_titles (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    department_config_id BIGINT REFERENCES payroll_departments(id) ON DELETE SET NULL,
    title TEXT NOT NULL,
    code TEXT NOT NULL DEFAULT '',
    level_name TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    recommended_employment_type TEXT NOT NULL DEFAULT '',
    recommended_work_mode TEXT NOT NULL DEFAULT '',
    recommended_probation_months INTEGER,
    salary_min_cents BIGINT,
    salary_mid_cents BIGINT,
    salary_max_cents BIGINT,
    recommendation_notes TEXT NOT NULL DEFAULT '',
    sort_order INTEGER NOT NULL DEFAULT 10,
    is_active INTEGER NOT NULL DEFAULT 1,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX payroll_job_titles_portfolio ON payroll_job_titles (portfolio_id, department_config_id);

CREATE TABLE employees (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    employee_id TEXT,
    first_name TEXT NOT NULL,
    last_name TEXT NOT NULL,
    email TEXT NOT NULL,
    phone TEXT NOT NULL,
    address TEXT,
    position TEXT NOT NULL,
    department TEXT NOT NULL,
    department_config_id BIGINT REFERENCES payroll_departments(id) ON DELETE SET NULL,
    job_title_config_id BIGINT REFERENCES payroll_job_titles(id) ON DELETE SET NULL,
    hire_date TEXT NOT NULL,
    salary_cents BIGINT NOT NULL,
    status TEXT NOT NULL DEFAULT 'active',
    end_date TEXT,
    end_reason TEXT,
    id_number_sealed TEXT,
    tax_number TEXT,
    paye_number TEXT,
    uif_number TEXT,
    uif_status TEXT NOT NULL DEFAULT 'active',
    sdl_applicable INTEGER NOT NULL DEFAULT 1,
    employment_type TEXT NOT NULL DEFAULT 'permanent',
    probation_period_months INTEGER,
    contract_start_date TEXT,
    contract_end_date TEXT,
    probation_end_date TEXT,
    pay_frequency TEXT NOT NULL DEFAULT 'monthly',
    salary_type TEXT NOT NULL DEFAULT 'basic',
    bank_name TEXT,
    bank_account_holder_name TEXT,
    bank_account_number_sealed TEXT,
    bank_account_last4 TEXT,
    bank_branch_code TEXT,
    bank_account_type TEXT NOT NULL DEFAULT 'cheque',
    bonus_structure TEXT,
    commission_structure TEXT,
    annual_leave_entitlement TEXT,
    sick_leave_entitlement TEXT,
    family_responsibility_leave_entitlement TEXT,
    working_hours_per_week TEXT,
    work_schedule TEXT,
    work_location TEXT NOT NULL DEFAULT 'office',
    manager_employee_id BIGINT,
    team_name TEXT,
    business_unit TEXT,
    cost_center TEXT,
    citizenship_status TEXT,
    nationality TEXT,
    work_permit_number TEXT,
    work_permit_expiry TEXT,
    date_of_birth TEXT,
    gender TEXT,
    marital_status TEXT,
    emergency_contact_name TEXT,
    emergency_contact_phone TEXT,
    emergency_contact_relationship TEXT,
    next_of_kin_name TEXT,
    next_of_kin_phone TEXT,
    next_of_kin_relationship TEXT,
    notes TEXT,
    photo_version TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX employees_portfolio ON employees (portfolio_id, last_name, first_name);
CREATE UNIQUE INDEX employees_code ON employees (portfolio_id, LOWER(employee_id));
CREATE INDEX employees_department ON employees (department_config_id);
CREATE INDEX employees_job_title ON employees (job_title_config_id);

-- Every code a portfolio has handed out, kept after its employee changed code or left, so a
-- code names one person for good.
CREATE TABLE employee_codes (
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    code_key TEXT NOT NULL,
    employee_row_id BIGINT NOT NULL,
    created_at TEXT NOT NULL,
    PRIMARY KEY (portfolio_id, code_key)
);

CREATE TABLE employee_photos (
    employee_row_id BIGINT PRIMARY KEY REFERENCES employees(id) ON DELETE CASCADE,
    content_type TEXT NOT NULL,
    bytes {{BLOB}} NOT NULL,
    created_at TEXT NOT NULL
);

CREATE TABLE employee_documents (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    employee_row_id BIGINT NOT NULL REFERENCES employees(id) ON DELETE CASCADE,
    document_type TEXT NOT NULL DEFAULT 'supporting_document',
    title TEXT NOT NULL DEFAULT '',
    file_name TEXT NOT NULL,
    stored_name TEXT NOT NULL,
    content_type TEXT NOT NULL,
    size_bytes BIGINT NOT NULL,
    issue_date TEXT,
    expiry_date TEXT,
    notes TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL
);
CREATE INDEX employee_documents_employee ON employee_documents (employee_row_id, id);
CREATE TABLE employee_document_files (
    document_id BIGINT PRIMARY KEY REFERENCES employee_documents(id) ON DELETE CASCADE,
    bytes {{BLOB}} NOT NULL
);
