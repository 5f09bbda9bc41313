CREATE TABLE IF NOT EXISTS sessions (
  id TEXT PRIMARY KEY,
  account_id TEXT,
  origin TEXT NOT NULL,
  owner_device_id TEXT NOT NULL,
  started_at_utc TEXT NOT NULL,
  ended_at_utc TEXT NOT NULL,
  planned_sec INTEGER NOT NULL,
  total_sec INTEGER NOT NULL,
  paused_sec INTEGER NOT NULL,
  lifts TEXT NOT NULL,
  momentum TEXT NOT NULL,
  environment TEXT NOT NULL,
  intention TEXT,
  note TEXT,
  ffi REAL,
  status TEXT NOT NULL,
  enforcement TEXT NOT NULL,
  sensor_degraded INTEGER NOT NULL DEFAULT 0,
  schema_version INTEGER NOT NULL,
  created_at_utc TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_started_at ON sessions (started_at_utc);
CREATE TABLE IF NOT EXISTS kv (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS rules (
  id TEXT PRIMARY KEY,
  environment TEXT NOT NULL,
  kind TEXT NOT NULL,
  pattern TEXT NOT NULL
);
