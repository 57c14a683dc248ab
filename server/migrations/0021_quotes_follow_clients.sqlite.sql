-- A client's quotes go with the client: a quote carries no money, and a client whose
-- quote became an invoice is kept by that invoice anyway.
CREATE TRIGGER quotes_follow_clients BEFORE DELETE ON clients BEGIN DELETE FROM quotes WHERE client_id = old.id; END;
