import { requireHost } from "./host";

export type SqlValue = string | number | null;
export type SqlRow = Record<string, SqlValue>;

export interface ExecuteResult {
  rowsAffected: number;
  lastInsertId: number;
}

/** A database opened through the shell's SQL plugin; statements use $1…$n parameters. */
export class Database {
  private constructor(readonly url: string) {}

  static async load(url: string): Promise<Database> {
    const handle = await requireHost().invoke("plugin:sql|load", { db: url });
    return new Database(String(handle));
  }

  async execute(query: string, values: SqlValue[] = []): Promise<ExecuteResult> {
    return (await requireHost().invoke("plugin:sql|execute", { db: this.url, query, values })) as ExecuteResult;
  }

  async select<T = SqlRow>(query: string, values: SqlValue[] = []): Promise<T[]> {
    return (await requireHost().invoke("plugin:sql|select", { db: this.url, query, values })) as T[];
  }

  async close(): Promise<boolean> {
    return (await requireHost().invoke("plugin:sql|close", { db: this.url })) as boolean;
  }
}
