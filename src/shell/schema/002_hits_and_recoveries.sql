CREATE TABLE IF NOT EXISTS hits (
  session_id TEXT NOT NULL,
  at_utc TEXT NOT NULL,
  pattern TEXT,
  app TEXT NOT NULL,
  title TEXT,
  ending TEXT NOT NULL,
  recovery_ms INTEGER
);
CREATE INDEX IF NOT EXISTS hits_session ON hits (session_id);
CREATE TABLE IF NOT EXISTS recoveries (
  session_id TEXT NOT NULL,
  at_utc TEXT NOT NULL,
  kind TEXT NOT NULL,
  recovery_ms INTEGER
);
CREATE INDEX IF NOT EXISTS recoveries_session ON recoveries (session_id);
