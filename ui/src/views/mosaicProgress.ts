import type { SessionRecord } from "../session/sessionRecord";

export const MOSAIC_TILES = 35;

/** Tiles placed on the current mosaic: completed sessions, starting a fresh mosaic after every 35. */
export function placedTiles(history: readonly SessionRecord[]): number {
  const completed = history.filter((record) => record.status === "completed").length;
  return completed === 0 ? 0 : ((completed - 1) % MOSAIC_TILES) + 1;
}
