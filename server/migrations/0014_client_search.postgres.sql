-- Clients are searched by index: the words of each client (names, e-mail, company, phone), in
-- lower case, in a table keyed by the client's id with a trigram index, kept in step with the
-- clients table.
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE TABLE clients_search (id BIGINT PRIMARY KEY REFERENCES clients(id) ON DELETE CASCADE, words TEXT NOT NULL);
CREATE INDEX clients_search_words ON clients_search USING gin (words gin_trgm_ops);
INSERT INTO clients_search (id, words) SELECT id, lower(coalesce(first_name, '') || ' ' || coalesce(last_name, '') || ' ' || coalesce(email, '') || ' ' || coalesce(company, '') || ' ' || coalesce(phone, '')) FROM clients;
CREATE FUNCTION clients_search_keep() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO clients_search (id, words) VALUES (new.id, lower(coalesce(new.first_name, '') || ' ' || coalesce(new.last_name, '') || ' ' || coalesce(new.email, '') || ' ' || coalesce(new.company, '') || ' ' || coalesce(new.phone, ''))) ON CONFLICT (id) DO UPDATE SET words = EXCLUDED.words; RETURN NULL; END $$;
CREATE TRIGGER clients_search_keep AFTER INSERT OR UPDATE OF first_name, last_name, email, company, phone ON clients FOR EACH ROW EXECUTE FUNCTION clients_search_keep();
