-- Accounts, sessions, portfolios, membership, roles and grants, the e-mail outbox.
CREATE TABLE users (
    id {{ID}},
    email TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    first_name TEXT NOT NULL,
    last_name TEXT NOT NULL,
    phone TEXT,
    global_role TEXT NOT NULL DEFAULT 'member',
    profile_image TEXT,
    affiliate_code TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);

CREATE TABLE refresh_tokens (
    id {{ID}},
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    token_hash TEXT NOT NULL UNIQUE,
    expires_at TEXT NOT NULL,
    revoked_at TEXT,
    created_at TEXT NOT NULL
);

CREATE TABLE password_resets (
    id {{ID}},
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    token_hash TEXT NOT NULL UNIQUE,
    expires_at TEXT NOT NULL,
    used_at TEXT,
    created_at TEXT NOT NULL
);

CREATE TABLE sign_in_failures (
    id {{ID}},
    subject TEXT NOT NULL,
    failed_at TEXT NOT NULL
);
CREATE INDEX sign_in_failures_subject ON sign_in_failures (subject, failed_at);

CREATE TABLE portfolios (
    id {{ID}},
    owner_id BIGINT NOT NULL REFERENCES users(id),
    name TEXT NOT NULL,
    trading_name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    company_type TEXT NOT NULL DEFAULT 'private_company',
    industry TEXT NOT NULL DEFAULT 'Other',
    registration_number TEXT NOT NULL DEFAULT '',
    tax_number TEXT NOT NULL DEFAULT '',
    registration_date TEXT,
    phone_number TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    website_url TEXT NOT NULL DEFAULT '',
    address_street TEXT NOT NULL DEFAULT '',
    address_city TEXT NOT NULL DEFAULT '',
    address_province TEXT NOT NULL DEFAULT '',
    address_postal_code TEXT NOT NULL DEFAULT '',
    address_country TEXT NOT NULL DEFAULT 'South Africa',
    currency TEXT NOT NULL DEFAULT 'ZAR',
    timezone TEXT NOT NULL DEFAULT 'Africa/Johannesburg',
    color_primary TEXT NOT NULL DEFAULT '#1b4c76',
    color_secondary TEXT NOT NULL DEFAULT '#d9eb94',
    color_tertiary TEXT NOT NULL DEFAULT '#1b4c76',
    status TEXT NOT NULL DEFAULT 'active',
    notes TEXT NOT NULL DEFAULT '',
    logo_url TEXT,
    logo_version TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);

CREATE TABLE roles (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    is_default INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL
);
CREATE INDEX roles_portfolio ON roles (portfolio_id);

CREATE TABLE role_permissions (
    role_id BIGINT NOT NULL REFERENCES roles(id) ON DELETE CASCADE,
    permission_key TEXT NOT NULL,
    allowed INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (role_id, permission_key)
);

CREATE TABLE portfolio_members (
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    role TEXT NOT NULL,
    role_id BIGINT REFERENCES roles(id) ON DELETE SET NULL,
    created_at TEXT NOT NULL,
    PRIMARY KEY (portfolio_id, user_id)
);
CREATE INDEX portfolio_members_user ON portfolio_members (user_id);

CREATE TABLE member_permissions (
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    permission_key TEXT NOT NULL,
    allowed INTEGER NOT NULL,
    PRIMARY KEY (portfolio_id, user_id, permission_key)
);

CREATE TABLE portfolio_permissions (
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    permission_key TEXT NOT NULL,
    allowed INTEGER NOT NULL,
    PRIMARY KEY (portfolio_id, permission_key)
);

CREATE TABLE outbox (
    id {{ID}},
    to_address TEXT NOT NULL,
    subject TEXT NOT NULL,
    body TEXT NOT NULL,
    created_at TEXT NOT NULL,
    sent_at TEXT,
    last_error TEXT
);

CREATE TABLE server_secrets (
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
