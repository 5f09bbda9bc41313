import { liveSocketUrl, sensingTarget } from "./companionLink";
import type { LiveSessionView } from "./liveSession";

describe("the companion link", () => {
  it.each([
    ["http://127.0.0.1:47600", "abc", "ws://127.0.0.1:47600/live?token=abc"],
    ["Https://host:1/", "a+b/c=", "wss://host:1/live?token=a%2Bb%2Fc%3D"],
    ["http://localhost:47601", "tok en&x", "ws://localhost:47601/live?token=tok%20en%26x"],
  ])("talks to %s with token %j at %s", (base, token, url) => {
    expect(liveSocketUrl(base, token)).toBe(url);
  });

  it("senses for the first running session that another device runs", () => {
    const view = (sessionId: string, role: "owner" | "companion", state: "running" | "paused") =>
      ({ role, session: { sessionId, state } }) as LiveSessionView;
    expect(
      sensingTarget([view("a", "owner", "running"), view("b", "companion", "paused"), view("c", "companion", "running")]),
    ).toBe("c");
    expect(sensingTarget([view("b", "companion", "paused")])).toBeNull();
  });
});
