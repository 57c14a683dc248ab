-- Each client's billed and owed amounts read from the index alone: the client
-- list's Top Billed order and the overview's top customers sum these per client.
CREATE INDEX invoices_client_figures ON invoices (client_id, status, total_cents, paid_cents, issue_date);
DROP INDEX invoices_client;
