-- The header's search looks up invoices, quotes, projects and tasks by index, as the client list
-- does: the words of each record, in lower case, in a table keyed by the record's id with a
-- trigram index, kept in step with its table.
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE TABLE invoices_search (id BIGINT PRIMARY KEY REFERENCES invoices(id) ON DELETE CASCADE, words TEXT NOT NULL);
CREATE INDEX invoices_search_words ON invoices_search USING gin (words gin_trgm_ops);
INSERT INTO invoices_search (id, words) SELECT id, lower(coalesce(invoice_number, '') || ' ' || coalesce(status, '')) FROM invoices;
CREATE FUNCTION invoices_search_keep() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO invoices_search (id, words) VALUES (new.id, lower(coalesce(new.invoice_number, '') || ' ' || coalesce(new.status, ''))) ON CONFLICT (id) DO UPDATE SET words = EXCLUDED.words; RETURN NULL; END $$;
CREATE TRIGGER invoices_search_keep AFTER INSERT OR UPDATE OF invoice_number, status ON invoices FOR EACH ROW EXECUTE FUNCTION invoices_search_keep();
CREATE TABLE quotes_search (id BIGINT PRIMARY KEY REFERENCES quotes(id) ON DELETE CASCADE, words TEXT NOT NULL);
CREATE INDEX quotes_search_words ON quotes_search USING gin (words gin_trgm_ops);
INSERT INTO quotes_search (id, words) SELECT id, lower(coalesce(quote_number, '') || ' ' || coalesce(status, '')) FROM quotes;
CREATE FUNCTION quotes_search_keep() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO quotes_search (id, words) VALUES (new.id, lower(coalesce(new.quote_number, '') || ' ' || coalesce(new.status, ''))) ON CONFLICT (id) DO UPDATE SET words = EXCLUDED.words; RETURN NULL; END $$;
CREATE TRIGGER quotes_search_keep AFTER INSERT OR UPDATE OF quote_number, status ON quotes FOR EACH ROW EXECUTE FUNCTION quotes_search_keep();
CREATE TABLE projects_search (id BIGINT PRIMARY KEY REFERENCES projects(id) ON DELETE CASCADE, words TEXT NOT NULL);
CREATE INDEX projects_search_words ON projects_search USING gin (words gin_trgm_ops);
INSERT INTO projects_search (id, words) SELECT id, lower(coalesce(name, '') || ' ' || coalesce(description, '') || ' ' || coalesce(status, '')) FROM projects;
CREATE FUNCTION projects_search_keep() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO projects_search (id, words) VALUES (new.id, lower(coalesce(new.name, '') || ' ' || coalesce(new.description, '') || ' ' || coalesce(new.status, ''))) ON CONFLICT (id) DO UPDATE SET words = EXCLUDED.words; RETURN NULL; END $$;
CREATE TRIGGER projects_search_keep AFTER INSERT OR UPDATE OF name, description, status ON projects FOR EACH ROW EXECUTE FUNCTION projects_search_keep();
CREATE TABLE tasks_search (id BIGINT PRIMARY KEY REFERENCES tasks(id) ON DELETE CASCADE, words TEXT NOT NULL);
CREATE INDEX tasks_search_words ON tasks_search USING gin (words gin_trgm_ops);
INSERT INTO tasks_search (id, words) SELECT id, lower(coalesce(title, '') || ' ' || coalesce(description, '') || ' ' || coalesce(status, '')) FROM tasks;
CREATE FUNCTION tasks_search_keep() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO tasks_search (id, words) VALUES (new.id, lower(coalesce(new.title, '') || ' ' || coalesce(new.description, '') || ' ' || coalesce(new.status, ''))) ON CONFLICT (id) DO UPDATE SET words = EXCLUDED.words; RETURN NULL; END $$;
CREATE TRIGGER tasks_search_keep AFTER INSERT OR UPDATE OF title, description, status ON tasks FOR EACH ROW EXECUTE FUNCTION tasks_search_keep();
