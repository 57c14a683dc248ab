-- What an account was before each change to it, with the reason when the change
-- was not made through its edit form.
CREATE TABLE ledger_account_revisions (
    id {{ID}},
    account_id BIGINT NOT NULL REFERENCES ledger_accounts(id) ON DELETE CASCADE,
    portfolio_id BIGINT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
    action TEXT NOT NULL,
    before_json TEXT NOT NULL,
    reason TEXT NOT NULL DEFAULT '',
    changed_by BIGINT REFERENCES users(id) ON DELETE SET NULL,
    changed_at TEXT NOT NULL
);
CREATE INDEX ledger_account_revisions_account ON ledger_account_revisions (account_id, id);

-- The template chart typed "Cost Of Goods Sold" as an expense, which put it below gross
-- profit. Accounts made from the template become cost of sales accounts once, and the
-- trail keeps what they were.
INSERT INTO ledger_account_revisions (account_id, portfolio_id, action, before_json, reason, changed_at)
SELECT id, portfolio_id, 'retype', '{"account_type":"expense"}',
       'Cost Of Goods Sold from the template chart is a cost of sales account, so gross profit is revenue less it.',
       CAST(CURRENT_TIMESTAMP AS TEXT)
FROM ledger_accounts
WHERE account_name = 'Cost Of Goods Sold' AND account_type = 'expense'
  AND description = 'Direct costs of producing or purchasing goods sold';

UPDATE ledger_accounts SET account_type = 'cost_of_sales', updated_at = CAST(CURRENT_TIMESTAMP AS TEXT)
WHERE account_name = 'Cost Of Goods Sold' AND account_type = 'expense'
  AND description = 'Direct costs of producing or purchasing goods sold';
