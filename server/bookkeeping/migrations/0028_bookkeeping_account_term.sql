-- Whether an asset is realised, or a liability due, within twelve months (current) or later
-- (non-current), so the balance sheet can show the two apart. Accounts are current unless
-- marked otherwise; the template chart's fixed assets, their accumulated depreciation and its
-- loans are non-current.
ALTER TABLE ledger_accounts ADD COLUMN is_current INTEGER NOT NULL DEFAULT 1;

UPDATE ledger_accounts SET is_current = 0
WHERE (account_type = 'asset' AND account_name = 'Fixed Assets'
       AND description = 'Long-term tangible assets (equipment, furniture)')
   OR (account_type = 'asset' AND account_name = 'Accumulated Depreciation'
       AND description = 'Contra asset reducing fixed asset carrying value')
   OR (account_type = 'liability' AND account_name = 'Loans Payable'
       AND description = 'Outstanding balances on business loans');
