-- The header's search looks up invoices, quotes, projects and tasks by index, as the client list
-- does: the words of each record in a trigram full-text table keyed by the record's id, kept in
-- step with its table.
CREATE VIRTUAL TABLE invoices_search USING fts5(words, tokenize = 'trigram');
INSERT INTO invoices_search (rowid, words) SELECT id, coalesce(invoice_number, '') || ' ' || coalesce(status, '') FROM invoices;
CREATE TRIGGER invoices_search_insert AFTER INSERT ON invoices BEGIN INSERT INTO invoices_search (rowid, words) VALUES (new.id, coalesce(new.invoice_number, '') || ' ' || coalesce(new.status, '')); END;
CREATE TRIGGER invoices_search_update AFTER UPDATE OF invoice_number, status ON invoices BEGIN DELETE FROM invoices_search WHERE rowid = old.id; INSERT INTO invoices_search (rowid, words) VALUES (new.id, coalesce(new.invoice_number, '') || ' ' || coalesce(new.status, '')); END;
CREATE TRIGGER invoices_search_delete AFTER DELETE ON invoices BEGIN DELETE FROM invoices_search WHERE rowid = old.id; END;
CREATE VIRTUAL TABLE quotes_search USING fts5(words, tokenize = 'trigram');
INSERT INTO quotes_search (rowid, words) SELECT id, coalesce(quote_number, '') || ' ' || coalesce(status, '') FROM quotes;
CREATE TRIGGER quotes_search_insert AFTER INSERT ON quotes BEGIN INSERT INTO quotes_search (rowid, words) VALUES (new.id, coalesce(new.quote_number, '') || ' ' || coalesce(new.status, '')); END;
CREATE TRIGGER quotes_search_update AFTER UPDATE OF quote_number, status ON quotes BEGIN DELETE FROM quotes_search WHERE rowid = old.id; INSERT INTO quotes_search (rowid, words) VALUES (new.id, coalesce(new.quote_number, '') || ' ' || coalesce(new.status, '')); END;
CREATE TRIGGER quotes_search_delete AFTER DELETE ON quotes BEGIN DELETE FROM quotes_search WHERE rowid = old.id; END;
CREATE VIRTUAL TABLE projects_search USING fts5(words, tokenize = 'trigram');
INSERT INTO projects_search (rowid, words) SELECT id, coalesce(name, '') || ' ' || coalesce(description, '') || ' ' || coalesce(status, '') FROM projects;
CREATE TRIGGER projects_search_insert AFTER INSERT ON projects BEGIN INSERT INTO projects_search (rowid, words) VALUES (new.id, coalesce(new.name, '') || ' ' || coalesce(new.description, '') || ' ' || coalesce(new.status, '')); END;
CREATE TRIGGER projects_search_update AFTER UPDATE OF name, description, status ON projects BEGIN DELETE FROM projects_search WHERE rowid = old.id; INSERT INTO projects_search (rowid, words) VALUES (new.id, coalesce(new.name, '') || ' ' || coalesce(new.description, '') || ' ' || coalesce(new.status, '')); END;
CREATE TRIGGER projects_search_delete AFTER DELETE ON projects BEGIN DELETE FROM projects_search WHERE rowid = old.id; END;
CREATE VIRTUAL TABLE tasks_search USING fts5(words, tokenize = 'trigram');
INSERT INTO tasks_search (rowid, words) SELECT id, coalesce(title, '') || ' ' || coalesce(description, '') || ' ' || coalesce(status, '') FROM tasks;
CREATE TRIGGER tasks_search_insert AFTER INSERT ON tasks BEGIN INSERT INTO tasks_search (rowid, words) VALUES (new.id, coalesce(new.title, '') || ' ' || coalesce(new.description, '') || ' ' || coalesce(new.status, '')); END;
CREATE TRIGGER tasks_search_update AFTER UPDATE OF title, description, status ON tasks BEGIN DELETE FROM tasks_search WHERE rowid = old.id; INSERT INTO tasks_search (rowid, words) VALUES (new.id, coalesce(new.title, '') || ' ' || coalesce(new.description, '') || ' ' || coalesce(new.status, '')); END;
CREATE TRIGGER tasks_search_delete AFTER DELETE ON tasks BEGIN DELETE FROM tasks_search WHERE rowid = old.id; END;
