import { rulesToPolicyLists } from "./policyLists";
import { makeRule } from "./rule";
import { STARTER_PATTERNS } from "./starterRules";
function rules(...specs) {
    return specs.map(([environment, kind, pattern]) => makeRule(environment, kind, pattern));
}
describe("rulesToPolicyLists", () => {
    it.each([
        ["a plain brand", "YouTube", ["youtube"], ["youtube.com"]],
        ["a brand with a blank and an alias", "epic games", ["epic games", "epicgames"], ["epicgames.com"]],
        ["a brand with a plus sign", "disney+", ["disney"], ["disneyplus.com"]],
        ["a brand with two domains", "twitter", ["twitter"], ["twitter.com", "x.com"]],
        ["a bare domain", "news.ycombinator.com", [], ["news.ycombinator.com"]],
        ["a bare domain with www.", "www.Reddit.com", [], ["reddit.com"]],
        ["an executable", "Discord.exe", ["discord"], []],
        ["asterisks are dropped", "*tiktok*", ["tiktok"], ["tiktok.com"]],
        ["too short", "x*", [], []],
        ["words with a blank get no domain", "hacker news", ["hacker news", "hackernews"], []],
        ["only symbols", "++!!", [], []],
    ])("%s: %j", (_name, pattern, apps, domains) => {
        expect(rulesToPolicyLists(rules(["deep", "block", pattern]), "deep")).toEqual({ apps, domains });
    });
    it("uses block rules only, of the environment given or of all", () => {
        const list = rules(["deep", "block", "reddit"], ["deep", "allow", "github"], ["rapid", "block", "netflix"]);
        expect(rulesToPolicyLists(list, "deep")).toEqual({ apps: ["reddit"], domains: ["reddit.com"] });
        expect(rulesToPolicyLists(list, "learning")).toEqual({ apps: [], domains: [] });
        expect(rulesToPolicyLists(list)).toEqual({ apps: ["reddit", "netflix"], domains: ["reddit.com", "netflix.com"] });
    });
    it("turns the starter rules of one environment into 13 apps and 14 domains in order", () => {
        const starter = STARTER_PATTERNS.map((pattern) => makeRule("deep", "block", pattern));
        expect(rulesToPolicyLists(starter, "deep")).toEqual({
            apps: [
                "youtube",
                "netflix",
                "twitch",
                "tiktok",
                "instagram",
                "facebook",
                "reddit",
                "steam",
                "epic games",
                "epicgames",
                "disney",
                "primevideo",
                "twitter",
            ],
            domains: [
                "youtube.com",
                "netflix.com",
                "twitch.com",
                "tiktok.com",
                "instagram.com",
                "facebook.com",
                "reddit.com",
                "steampowered.com",
                "steamcommunity.com",
                "epicgames.com",
                "disneyplus.com",
                "primevideo.com",
                "twitter.com",
                "x.com",
            ],
        });
    });
});
