import { makeRule, ruleKindOf } from "../../rules/rule";
function ruleFromRow(row) {
    return { id: row.id, environment: row.environment, kind: ruleKindOf(row.kind), pattern: row.pattern };
}
/** Rules in SQLite; listed by pattern in byte order, so upper case sorts before lower case. */
export function databaseRuleRepository(db) {
    return {
        async all() {
            const rows = await db.select("SELECT * FROM rules ORDER BY pattern ASC");
            return rows.map(ruleFromRow);
        },
        async add(environment, kind, pattern) {
            const rule = makeRule(environment, kind, pattern);
            if (!rule)
                return null;
            await db.execute("INSERT INTO rules (id, environment, kind, pattern) VALUES ($1,$2,$3,$4) ON CONFLICT(id) DO UPDATE SET pattern = excluded.pattern", [rule.id, rule.environment, rule.kind, rule.pattern]);
            return rule;
        },
        async remove(id) {
            await db.execute("DELETE FROM rules WHERE id = $1", [id]);
        },
    };
}
/** Rules for this run only; listed by pattern in locale collation order. */
export function memoryRuleRepository() {
    const rules = new Map();
    return {
        all: async () => [...rules.values()].sort((a, b) => a.pattern.localeCompare(b.pattern)),
        async add(environment, kind, pattern) {
            const rule = makeRule(environment, kind, pattern);
            if (rule)
                rules.set(rule.id, rule);
            return rule;
        },
        remove: async (id) => {
            rules.delete(id);
        },
    };
}
