// @vitest-environment node
import { enteredPattern } from "./enteredPattern";

describe("the pattern for what was typed or pasted", () => {
  it.each<[string, string | null]>([
    ["https://www.Example.com/path", "example.com"],
    ["  HTTPS://WWW.YouTube.com/watch?v=1  ", "youtube.com"],
    ["http://news.example.org:8080/", "news.example.org"],
    ["www.reddit.com", "reddit.com"],
    ["m.youtube.com?x", "m.youtube.com"],
    ["example.com/feed", "example.com"],
    ["http://https://site.net", "site.net"],
    ["https://*.example.org./a", "example.org"],
    // Not addresses: kept as typed.
    ["Example.com", "Example.com"],
    ["YouTube", "YouTube"],
    ["epic games", "epic games"],
    ["disney+", "disney+"],
    ["Discord.exe", "Discord.exe"],
    ["you*be", "you*be"],
    ["*.example.org", "*.example.org"],
    ["you?be", "you?be"],
    ["http://localhost:3000", "http://localhost:3000"],
    ["chrome://settings", "chrome://settings"],
    ["b\u00fccher.de/x", "b\u00fccher.de/x"],
    ["youtube", "youtube"],
    ["  Discord.exe \t", "Discord.exe"],
    ["a*", "a*"],
    // No rule at all.
    ["", null],
    ["   ", null],
    ["\u00a0\u3000", null],
    ["*", null],
    [" * ", null],
    ["** *", null],
  ])("%j is %j", (text, pattern) => {
    expect(enteredPattern(text)).toBe(pattern);
  });
});
