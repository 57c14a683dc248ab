#!/usr/bin/env bash
# Installs what the tests need, builds, starts a PostgreSQL server for the
# service's second database, and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
scripts/build.sh

# A PostgreSQL role for the tests, with a fresh password each run.
as_postgres() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else sudo -u postgres "$@"; fi; }
if [ -z "${NORVY_TEST_PG:-}" ] && [ -d /usr/lib/postgresql ]; then
  version=$(ls /usr/lib/postgresql | sort -V | tail -n 1)
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO pg_lsclusters -h | grep -q "^$version main" || $SUDO pg_createcluster "$version" main >/dev/null
  $SUDO pg_ctlcluster "$version" main start 2>/dev/null || true
  password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  for _ in $(seq 1 30); do as_postgres psql -q -c "SELECT 1" >/dev/null 2>&1 && break; sleep 1; done
  as_postgres psql -q -v ON_ERROR_STOP=1 >/dev/null <<SQL
DO \$\$ BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'norvy_test') THEN CREATE ROLE norvy_test LOGIN CREATEDB; END IF;
END \$\$;
ALTER ROLE norvy_test PASSWORD '$password';
SQL
  port=$(as_postgres psql -tAc "SHOW port")
  export NORVY_TEST_PG="host=127.0.0.1 port=$port user=norvy_test password=$password"
fi

cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
