-- One role per name in a portfolio, and at most one open invitation per address.
-- Earlier doubles are renamed and the older open invitations revoked first.
UPDATE roles SET name = name || ' (' || CAST(id AS TEXT) || ')'
WHERE EXISTS (SELECT 1 FROM roles o WHERE o.portfolio_id = roles.portfolio_id AND LOWER(o.name) = LOWER(roles.name) AND o.id < roles.id);
CREATE UNIQUE INDEX roles_portfolio_name ON roles (portfolio_id, LOWER(name));
UPDATE invitations SET revoked_at = created_at
WHERE accepted_at IS NULL AND revoked_at IS NULL AND EXISTS (
    SELECT 1 FROM invitations n WHERE n.portfolio_id = invitations.portfolio_id AND n.email = invitations.email
    AND n.accepted_at IS NULL AND n.revoked_at IS NULL AND n.id > invitations.id);
CREATE UNIQUE INDEX invitations_open_address ON invitations (portfolio_id, email) WHERE accepted_at IS NULL AND revoked_at IS NULL;
