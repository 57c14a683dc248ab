-- How many rows each portfolio holds in the tables its lists page through, kept in step by
-- triggers, so a list's total is read rather than counted row by row. PostgreSQL counts instead:
-- one shared count row would make concurrent writers in a portfolio fail each other.
CREATE TABLE row_counts (portfolio_id INTEGER NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE, table_name TEXT NOT NULL, n INTEGER NOT NULL, PRIMARY KEY (portfolio_id, table_name)) WITHOUT ROWID;
INSERT INTO row_counts (portfolio_id, table_name, n) SELECT portfolio_id, 'clients', COUNT(*) FROM clients GROUP BY portfolio_id;
CREATE TRIGGER row_counts_clients_insert AFTER INSERT ON clients BEGIN INSERT INTO row_counts (portfolio_id, table_name, n) VALUES (new.portfolio_id, 'clients', 1) ON CONFLICT (portfolio_id, table_name) DO UPDATE SET n = n + 1; END;
CREATE TRIGGER row_counts_clients_delete AFTER DELETE ON clients BEGIN UPDATE row_counts SET n = n - 1 WHERE portfolio_id = old.portfolio_id AND table_name = 'clients'; END;
CREATE TRIGGER row_counts_clients_move AFTER UPDATE OF portfolio_id ON clients WHEN new.portfolio_id <> old.portfolio_id BEGIN UPDATE row_counts SET n = n - 1 WHERE portfolio_id = old.portfolio_id AND table_name = 'clients'; INSERT INTO row_counts (portfolio_id, table_name, n) VALUES (new.portfolio_id, 'clients', 1) ON CONFLICT (portfolio_id, table_name) DO UPDATE SET n = n + 1; END;
