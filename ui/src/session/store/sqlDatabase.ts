import type { Database } from "../../bridge/shell/sql";

/** What the repositories need of a database: statements with $1…$n parameters. */
export type SqlDatabase = Pick<Database, "execute" | "select">;
