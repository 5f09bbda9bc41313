import { countTrend, findingFacts, hitEntries, recoveryTrend } from "./recoveryTexts";
import type { BlockHit } from "../session/blockHits";

const START = "2025-03-04T09:00:00.000Z";
const at = (minutes: number) => Date.parse(START) + minutes * 60_000;

function hit(extra: Partial<BlockHit>): BlockHit {
  return {
    sessionId: "s",
    atMs: at(5),
    pattern: "youtube",
    app: "Chromium",
    title: null,
    ending: "back",
    recoveryMs: 8000,
    ...extra,
  };
}

describe("the report's block hits", () => {
  it("lists each with what caught it, how it ended and how fast the user was back", () => {
    const entries = hitEntries(
      [
        hit({ atMs: at(12), pattern: null, app: "discord", ending: "closed", recoveryMs: 65_000 }),
        hit({}),
        hit({ atMs: at(20), ending: "ended", recoveryMs: null }),
      ],
      START,
    );
    expect(entries.map((entry) => [entry.subject, entry.detail.replace(/^At \d\d:\d\d/, "At"), entry.offset])).toEqual([
      ["Blocked youtube", "At · Back to focus · back at work after 0:08", "5:00"],
      ["Blocked discord", "At · Closed by Calmora · back at work after 1:05", "12:00"],
      ["Blocked youtube", "At · Session ended · not back on a focus window before the session ended", "20:00"],
    ]);
  });

  it.each<[string, Parameters<typeof findingFacts>[0], string[]]>([
    ["nothing measured", { hits: [], recoveries: [] }, []],
    [
      "the median next to the interruptions, then the hits",
      {
        hits: [hit({}), hit({ recoveryMs: 2000 }), hit({ recoveryMs: null })],
        recoveries: [
          { sessionId: "s", atMs: at(1), kind: "idle", recoveryMs: 30_000 },
          { sessionId: "s", atMs: at(2), kind: "pause", recoveryMs: 90_000 },
          { sessionId: "s", atMs: at(3), kind: "screen_on", recoveryMs: null },
        ],
      },
      ["Median recovery 1:00", "Blocked attempts 3", "Back after a block 0:05"],
    ],
  ])("facts with %s", (_, findings, expected) => {
    expect(findingFacts(findings).map((fact) => `${fact.caption} ${fact.value}`)).toEqual(expected);
  });
});

describe("week trends", () => {
  it.each<[number, number | null, string | null]>([
    [3, null, null],
    [0, 0, null],
    [3, 1, "2 more than the week before"],
    [1, 3, "2 fewer than the week before"],
    [2, 2, "the same as the week before"],
  ])("%i blocked attempts after %s", (count, previous, expected) => {
    expect(countTrend(count, previous)).toBe(expected);
  });

  it.each<[number | null, number | null, string | null]>([
    [8000, null, null],
    [null, 8000, null],
    [8000, 12_000, "▼ 0:04 faster than the week before"],
    [75_000, 5000, "▲ 1:10 slower than the week before"],
    [8200, 8000, "as fast as the week before"],
  ])("median %s after %s", (median, previous, expected) => {
    expect(recoveryTrend(median, previous)).toBe(expected);
  });
});
