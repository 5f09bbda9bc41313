export const MOSAIC_TILES = 35;
export const MOSAIC_COLUMNS = 7;
export const MOSAIC_ROWS = 5;
export const TILE_GRADIENT_COUNT = 6;
/** Every finished session places one tile; the 36th starts a second mosaic with one tile. */
export function mosaicFor(completedSessions) {
    const count = Math.max(0, Math.floor(completedSessions));
    if (count === 0)
        return { number: 1, filled: 0 };
    return { number: Math.floor((count - 1) / MOSAIC_TILES) + 1, filled: ((count - 1) % MOSAIC_TILES) + 1 };
}
export function mosaicOfHistory(records) {
    return mosaicFor(records.filter((record) => record.status === "completed").length);
}
/** Which of the six gradients tile `index` (row-major, from 0) takes. */
export function tileGradient(index) {
    return (7 * index + Math.floor(index / 7)) % TILE_GRADIENT_COUNT;
}
export const TILE_GRID_STEP = 46;
export const TILE_RADIUS = 21.5;
const STAR_POINTS = 16;
const STAR_INNER_RATIO = 0.765;
/** The centre of tile `index` on the 46-unit grid. */
export function tileCentre(index) {
    const column = index % MOSAIC_COLUMNS;
    const row = Math.floor(index / MOSAIC_COLUMNS);
    return { x: TILE_GRID_STEP * column + TILE_GRID_STEP / 2, y: TILE_GRID_STEP * row + TILE_GRID_STEP / 2 };
}
/** The corners of a sixteen-pointed star, alternating outer and inner radius, the first straight up. */
export function starCorners(centreX, centreY, radius) {
    return Array.from({ length: STAR_POINTS * 2 }, (_, corner) => {
        const angle = -Math.PI / 2 + (corner * Math.PI) / STAR_POINTS;
        const distance = corner % 2 === 0 ? radius : radius * STAR_INNER_RATIO;
        return [centreX + distance * Math.cos(angle), centreY + distance * Math.sin(angle)];
    });
}
