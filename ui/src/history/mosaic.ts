import type { SessionRecord } from "../session/sessionRecord";

export const MOSAIC_TILES = 35;
export const MOSAIC_COLUMNS = 7;
export const MOSAIC_ROWS = 5;
export const TILE_GRADIENT_COUNT = 6;

export interface Mosaic {
  /** Which mosaic is being filled, from 1. */
  number: number;
  filled: number;
}

/** Every finished session places one tile; the 36th starts a second mosaic with one tile. */
export function mosaicFor(completedSessions: number): Mosaic {
  const count = Math.max(0, Math.floor(completedSessions));
  if (count === 0) return { number: 1, filled: 0 };
  return { number: Math.floor((count - 1) / MOSAIC_TILES) + 1, filled: ((count - 1) % MOSAIC_TILES) + 1 };
}

export function mosaicOfHistory(records: readonly Pick<SessionRecord, "status">[]): Mosaic {
  return mosaicFor(records.filter((record) => record.status === "completed").length);
}

/** Which of the six gradients tile `index` (row-major, from 0) takes. */
export function tileGradient(index: number): number {
  return (7 * index + Math.floor(index / 7)) % TILE_GRADIENT_COUNT;
}
