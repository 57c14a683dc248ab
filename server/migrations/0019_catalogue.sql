-- The services catalogue (products and their categories), and the rules on tax
-- rates: a code is unique per portfolio (ignoring case), and one rate is the default.
CREATE TABLE product_categories (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    is_active INTEGER NOT NULL DEFAULT 1,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE UNIQUE INDEX product_categories_name ON product_categories (portfolio_id, LOWER(name));

CREATE TABLE products (
    id {{ID}},
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    category_id BIGINT REFERENCES product_categories(id) ON DELETE SET NULL,
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    unit_price_cents BIGINT NOT NULL DEFAULT 0,
    currency TEXT NOT NULL DEFAULT 'ZAR',
    sku TEXT NOT NULL DEFAULT '',
    billing_type TEXT NOT NULL DEFAULT 'one_off',
    billing_period TEXT,
    is_active INTEGER NOT NULL DEFAULT 1,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX products_portfolio ON products (portfolio_id, created_at);
CREATE INDEX products_category ON products (category_id);
-- usage counts read the lines that name a service
CREATE INDEX invoice_items_service ON invoice_items (service_id);

CREATE UNIQUE INDEX tax_rates_code ON tax_rates (portfolio_id, LOWER(code)) WHERE code <> '';
CREATE UNIQUE INDEX tax_rates_one_default ON tax_rates (portfolio_id) WHERE is_default = 1;
