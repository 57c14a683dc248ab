-- A client's quotes go with the client: a quote carries no money, and a client whose
-- quote became an invoice is kept by that invoice anyway.
ALTER TABLE quotes DROP CONSTRAINT quotes_client_id_fkey;
ALTER TABLE quotes ADD CONSTRAINT quotes_client_id_fkey FOREIGN KEY (client_id) REFERENCES clients(id) ON DELETE CASCADE;
