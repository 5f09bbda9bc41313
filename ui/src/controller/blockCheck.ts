/** What the block self-test answers for one installed browser. */
export type BrowserResult = "blocksSites" | "notSetUp" | "overridden" | "couldNotCheck";

export interface BrowserCheck {
  /** The short name the native side uses: chrome, chromium, msedge, brave, firefox. */
  browser: string;
  result: BrowserResult;
  /** The files that take Calmora's list over, when known. */
  files: string[];
  detail: string;
}

export interface BlockCheckReport {
  checkedAt: number;
  browsers: BrowserCheck[];
}

/** The self-test as the views show it: its last report, whether one runs, and why the last one failed. */
export interface BlockCheckState {
  checking: boolean;
  report: BlockCheckReport | null;
  error: string | null;
}

export const NO_BLOCK_CHECK: BlockCheckState = { checking: false, report: null, error: null };

const RESULTS: readonly BrowserResult[] = ["blocksSites", "notSetUp", "overridden", "couldNotCheck"];

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function browserCheckOf(value: unknown): BrowserCheck | null {
  if (!isRecord(value)) return null;
  const { browser, result, files, detail } = value;
  if (typeof browser !== "string" || !RESULTS.includes(result as BrowserResult)) return null;
  return {
    browser,
    result: result as BrowserResult,
    files: Array.isArray(files) ? files.filter((file): file is string => typeof file === "string") : [],
    detail: typeof detail === "string" ? detail : "",
  };
}

/** The native answer as a report; null when it is not one (outside the desktop app, or malformed). */
export function parseBlockCheck(answer: unknown): BlockCheckReport | null {
  if (!isRecord(answer) || !Array.isArray(answer.browsers)) return null;
  const { checkedAt } = answer;
  if (typeof checkedAt !== "number" || !Number.isFinite(checkedAt) || checkedAt <= 0) return null;
  const browsers = answer.browsers.map(browserCheckOf).filter((check): check is BrowserCheck => check !== null);
  return { checkedAt, browsers };
}
