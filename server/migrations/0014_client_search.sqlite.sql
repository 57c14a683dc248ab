-- Clients are searched by index: the words of each client (names, e-mail, company, phone) in a
-- trigram full-text table keyed by the client's id, kept in step with the clients table.
CREATE VIRTUAL TABLE clients_search USING fts5(words, tokenize = 'trigram');
INSERT INTO clients_search (rowid, words) SELECT id, coalesce(first_name, '') || ' ' || coalesce(last_name, '') || ' ' || coalesce(email, '') || ' ' || coalesce(company, '') || ' ' || coalesce(phone, '') FROM clients;
CREATE TRIGGER clients_search_insert AFTER INSERT ON clients BEGIN INSERT INTO clients_search (rowid, words) VALUES (new.id, coalesce(new.first_name, '') || ' ' || coalesce(new.last_name, '') || ' ' || coalesce(new.email, '') || ' ' || coalesce(new.company, '') || ' ' || coalesce(new.phone, '')); END;
CREATE TRIGGER clients_search_update AFTER UPDATE OF first_name, last_name, email, company, phone ON clients BEGIN DELETE FROM clients_search WHERE rowid = old.id; INSERT INTO clients_search (rowid, words) VALUES (new.id, coalesce(new.first_name, '') || ' ' || coalesce(new.last_name, '') || ' ' || coalesce(new.email, '') || ' ' || coalesce(new.company, '') || ' ' || coalesce(new.phone, '')); END;
CREATE TRIGGER clients_search_delete AFTER DELETE ON clients BEGIN DELETE FROM clients_search WHERE rowid = old.id; END;
