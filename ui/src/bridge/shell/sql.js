import { requireHost } from "./host";
/** A database opened through the shell's SQL plugin; statements use $1…$n parameters. */
export class Database {
    url;
    constructor(url) {
        this.url = url;
    }
    static async load(url) {
        const handle = await requireHost().invoke("plugin:sql|load", { db: url });
        return new Database(String(handle));
    }
    async execute(query, values = []) {
        return (await requireHost().invoke("plugin:sql|execute", { db: this.url, query, values }));
    }
    async select(query, values = []) {
        return (await requireHost().invoke("plugin:sql|select", { db: this.url, query, values }));
    }
    async close() {
        return (await requireHost().invoke("plugin:sql|close", { db: this.url }));
    }
}
