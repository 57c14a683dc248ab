-- A portfolio deleted whole takes its accounts and its journal lines in one statement; with
-- documents posting to the ledger it always has both. PostgreSQL checks a line's account as each
-- cascade runs, and could find the account gone before the line: the check waits for the commit.
ALTER TABLE journal_lines ALTER CONSTRAINT journal_lines_account_id_fkey DEFERRABLE INITIALLY DEFERRED;
